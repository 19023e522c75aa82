#include "projection/SlotText.h"

#include <cmath>
#include <cstdint>

#include "common/DecimalDigits.h"
#include "common/FixedDecimals.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {
// Room for any formatted double with the patterns below.
constexpr std::size_t kBufferSize = 1024;

// The patterns of the slot texts: a DmsText's degrees, minutes and seconds,
// and plane X or Y.
const NumberPattern& DegreesPattern(DegreePattern pattern) {
  static const NumberPattern kHashes("###");
  static const NumberPattern kHashZero("#0");
  return pattern == DegreePattern::Hashes ? kHashes : kHashZero;
}
const NumberPattern& MinutesPattern() {
  static const NumberPattern kMinutes("00");
  return kMinutes;
}
const NumberPattern& SecondsPattern() {
  static const NumberPattern kSeconds("00.00000");
  return kSeconds;
}
const NumberPattern& PlanePattern() {
  static const NumberPattern kPlane("######.000000");
  return kPlane;
}

// A pattern's text, by its direct path where it has one or, for the
// reference, by the reference path alone.
char* Write(const NumberPattern& pattern, char* out, double value, bool reference) {
  return reference ? pattern.FormatToReference(out, value) : pattern.FormatTo(out, value);
}

char* DmsText(char* out, const DegParts& parts, DegreePattern pattern, bool reference) {
  *out++ = parts.negative ? '-' : ' ';
  out = Write(DegreesPattern(pattern), out, parts.degrees, reference);
  out = Write(MinutesPattern(), out, parts.minutes, reference);
  return Write(SecondsPattern(), out, parts.seconds, reference);
}

char* PlaneText(char* out, double metres, bool reference) { return Write(PlanePattern(), out, metres, reference); }

// In that range the conversion to an integer is exact for a whole number
// (and cuts off the fraction of any other).
bool IsSmallWhole(double value) {
  return value >= 0 && value < 1e9 && value == static_cast<double>(static_cast<std::uint32_t>(value));
}

// The number the text "<sign><degrees><minutes><seconds>" reads as, where
// the seconds' text ("00.00000") shows scaledSeconds / 10^5 with two integer
// digits: the digits form K = (degrees * 100 + minutes) * 10^7 +
// scaledSeconds, and reading the text gives the double nearest K / 10^5,
// which for K below 2^53 is the quotient of the two exact doubles. Nothing
// when the pieces could take more digits than that layout (then the text is
// read).
std::optional<double> DmsReading(bool negative, double degrees, double minutes, std::uint64_t scaledSeconds) {
  if (!(degrees < 1e6 && minutes < 100 && scaledSeconds < 10000000)) return std::nullopt;
  const auto k = static_cast<std::uint64_t>(degrees * 100 + minutes) * 10000000 + scaledSeconds;
  const double magnitude = static_cast<double>(k) / 1e5;
  return negative ? -magnitude : magnitude;
}

}  // namespace

void WriteDirectDms(std::string& text, const DegParts& parts, DegreePattern pattern) {
  char buffer[kBufferSize];
  text.assign(buffer, DmsText(buffer, parts, pattern, false));
}

void WriteDirectPlane(std::string& text, double metres) {
  char buffer[kBufferSize];
  text.assign(buffer, PlaneText(buffer, metres, false));
}

void WriteDirectGeneral(std::string& text, double metres) {
  char buffer[kBufferSize];
  text.assign(buffer, GeneralTextTo(buffer, metres));
}

SlotText::SlotText(bool fastPaths) : fast_(fastPaths) {}

void SlotText::WriteDms(Slot& slot, double degrees, DegreePattern pattern) const {
  const DegParts parts = Deg2Dms(degrees);
  if (fast_ && IsSmallWhole(parts.degrees) && IsSmallWhole(parts.minutes)) {
    // The digits the seconds' direct path would write, without writing them.
    std::uint64_t scaledSeconds = 0;
    if (SecondsPattern().DirectDigits(parts.seconds, scaledSeconds)) {
      if (const std::optional<double> reading =
              DmsReading(parts.negative, parts.degrees, parts.minutes, scaledSeconds)) {
        slot.SetDms(parts, pattern, *reading);
        return;
      }
    }
  }
  char buffer[kBufferSize];
  char* out = DmsText(buffer, parts, pattern, !fast_);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void SlotText::WritePlane(Slot& slot, double metres) const {
  std::uint64_t scaled = 0;
  if (fast_ && PlanePattern().DirectDigits(metres, scaled)) {
    // The text shows scaled / 10^6 (scaled < 10^15), "-" only when it is
    // not 0: read back, the quotient of the two exact doubles.
    const double magnitude = ScaledDown(scaled, PlanePattern().Decimals());
    slot.SetPlane(metres, metres < 0 && scaled != 0 ? -magnitude : magnitude);
    return;
  }
  char buffer[kBufferSize];
  char* out = PlaneText(buffer, metres, !fast_);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void SlotText::WriteGeneral(Slot& slot, double metres) {
  // The general text shows the 15 digits: read back, their nearest double.
  if (const std::optional<double> reading = FifteenDigitValue(metres)) {
    slot.SetGeneral(metres, *reading);
    return;
  }
  char buffer[kBufferSize];
  char* out = GeneralTextTo(buffer, metres);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

std::optional<double> SlotText::Read(std::string_view text) { return ReadPlainNumber(text); }

std::optional<double> SlotText::ReadByParser(std::string_view text) { return ParseNumber(text); }

std::optional<DmsParts> SlotText::ReadDms(std::string_view text) {
  const std::optional<double> packed = Read(text);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

std::optional<DmsParts> SlotText::ReadDmsSlot(const Slot& slot) {
  const std::optional<double> packed = slot.Reading();
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

}  // namespace tenkova
