/*
 * Packs the window's choices into one string, four single characters and then the path, and
 * unpacks it again. Decoding starts from the struct's defaults and overwrites a field only with a
 * character in range, so "J9" gives zone 9 but keeps 4 decimals.
 */
#include "app/SavedSettings.h"

#include "batch/ConversionRequest.h"
#include "common/PlaneZones.h"

namespace tenkova {

namespace {

constexpr char16_t kFirstZone = u'A';
constexpr qsizetype kPathStart = 4;  // the path follows the four one-character fields

// The digit at index i when it lies in [low, high]; otherwise fallback.
std::uint8_t DigitAt(const QString& value, qsizetype i, int low, int high, std::uint8_t fallback) {
  if (i >= value.size()) return fallback;
  const char16_t c = value[i].unicode();
  if (c < u'0' + low || c > u'0' + high) return fallback;
  return static_cast<std::uint8_t>(c - u'0');
}

}  // namespace

// Zone 9, 4 decimals, direction 0 and treatment 1 give "J401" plus the path. Ranges are not
// checked here, and each number must be a single digit, or the fields after it shift.
QString EncodeSettings(const SavedSettings& settings) {
  QString value;
  value += QChar(static_cast<char16_t>(kFirstZone + settings.zonePosition));
  value += QString::number(settings.digits);
  value += QString::number(settings.direction);
  value += QString::number(settings.treatment);
  value += settings.parameterPath;
  return value;
}

SavedSettings DecodeSettings(const QString& value) {
  SavedSettings settings;
  if (!value.isEmpty()) {
    const char16_t zone = value[0].unicode();
    if (zone >= kFirstZone && zone <= kFirstZone + kLastZoneNumber) {
      settings.zonePosition = static_cast<std::uint8_t>(zone - kFirstZone);
    }
  }
  settings.digits = DigitAt(value, 1, kMinDigits, kMaxDigits, settings.digits);
  settings.direction = DigitAt(value, 2, 0, 1, settings.direction);
  settings.treatment = DigitAt(value, 3, 0, 1, settings.treatment);
  if (value.size() > kPathStart) settings.parameterPath = value.mid(kPathStart);
  return settings;
}

}  // namespace tenkova
