#include "projection/SlotText.h"

#include <cmath>
#include <cstdint>

#include "common/FixedDecimals.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {
// Room for any formatted double with the patterns above.
constexpr std::size_t kBufferSize = 1024;

// A whole number 0 <= value < 1e9 with a pattern of only "#" and "0"
// placeholders and no point: its 15-digit form is the number itself, so
// the text is its digits, at least minDigits of them (none for 0 when
// minDigits is 0).
char* WriteWhole(char* out, double value, int minDigits) {
  const auto n = static_cast<std::uint64_t>(value);
  if (n == 0 && minDigits == 0) return out;
  return WriteUnsignedDigits(out, n, minDigits);
}

bool IsSmallWhole(double value) { return value >= 0 && value < 1e9 && value == std::floor(value); }

// The number the text "<sign><degrees><minutes><seconds>" reads as, where
// the seconds' text shows scaledSeconds / 10^5 with two integer digits: the
// digits form K = (degrees * 100 + minutes) * 10^7 + scaledSeconds, and
// reading the text gives the double nearest K / 10^5, which for K below
// 2^53 is the quotient of the two exact doubles. Nothing when the pieces
// could take more digits than that layout (then the text is read).
std::optional<double> DmsReading(bool negative, double degrees, double minutes, std::uint64_t scaledSeconds) {
  if (!(degrees < 1e6 && minutes < 100 && scaledSeconds < 10000000)) return std::nullopt;
  const auto k = static_cast<std::uint64_t>(degrees * 100 + minutes) * 10000000 + scaledSeconds;
  const double magnitude = static_cast<double>(k) / 1e5;
  return negative ? -magnitude : magnitude;
}

}  // namespace

SlotText::SlotText(bool fastPaths) : fast_(fastPaths) {}

void SlotText::WriteDms(std::string& slot, double degrees, DegreePattern pattern) const {
  const DegParts parts = Deg2Dms(degrees);
  char buffer[kBufferSize];
  char* out = buffer;
  *out++ = parts.negative ? '-' : ' ';
  if (fast_ && IsSmallWhole(parts.degrees) && IsSmallWhole(parts.minutes)) {
    char* p = WriteWhole(out, parts.degrees, pattern == DegreePattern::Hashes ? 0 : 1);
    p = WriteWhole(p, parts.minutes, 2);
    std::uint64_t scaledSeconds = 0;
    if (WriteFixedDecimals(p, parts.seconds, 5, 2, &scaledSeconds)) {
      slot.assign(buffer, p);
      const std::optional<double> reading = DmsReading(parts.negative, parts.degrees, parts.minutes, scaledSeconds);
      if (reading) readings_.Note(slot, *reading);
      return;
    }
  }
  out = (pattern == DegreePattern::Hashes ? hashes_ : hashZero_).FormatTo(out, parts.degrees);
  out = minutes_.FormatTo(out, parts.minutes);
  out = seconds_.FormatTo(out, parts.seconds);
  slot.assign(buffer, out);
}

void SlotText::WritePlane(std::string& slot, double metres) const {
  char buffer[kBufferSize];
  char* out = buffer;
  std::uint64_t scaled = 0;
  if (fast_ && WriteFixedDecimals(out, metres, 6, 0, &scaled)) {
    slot.assign(buffer, out);
    // The text shows scaled / 10^6 (scaled < 10^15), "-" only when it is
    // not 0: read back, the quotient of the two exact doubles.
    const double magnitude = static_cast<double>(scaled) / 1e6;
    readings_.Note(slot, metres < 0 && scaled != 0 ? -magnitude : magnitude);
    return;
  }
  out = plane_.FormatTo(buffer, metres);
  slot.assign(buffer, out);
}

void SlotText::WriteGeneral(std::string& slot, double metres) {
  char buffer[kBufferSize];
  char* out = GeneralTextTo(buffer, metres);
  slot.assign(buffer, out);
}

std::optional<double> SlotText::Read(std::string_view slot) { return ReadPlainNumber(slot); }

std::optional<double> SlotText::ReadByParser(std::string_view slot) { return ParseNumber(slot); }

std::optional<DmsParts> SlotText::ReadDms(std::string_view slot) {
  const std::optional<double> packed = Read(slot);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

std::optional<double> SlotText::ReadBack(std::string_view slot) const {
  if (const std::optional<double> noted = readings_.Find(slot)) return noted;
  return Read(slot);
}

std::optional<DmsParts> SlotText::ReadDmsBack(std::string_view slot) const {
  const std::optional<double> packed = ReadBack(slot);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

}  // namespace tenkova
