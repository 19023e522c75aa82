#include "projection/SlotText.h"

#include <cmath>
#include <cstdint>

#include "common/DecimalDigits.h"
#include "common/FixedDecimals.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {
// Room for any formatted double with the patterns above.
constexpr std::size_t kBufferSize = 1024;

constexpr int kSecondsDecimals = 5;
constexpr int kPlaneDecimals = 6;

// A whole number 0 <= value < 1e9 with a pattern of only "#" and "0"
// placeholders and no point: its 15-digit form is the number itself, so
// the text is its digits, at least minDigits of them (none for 0 when
// minDigits is 0).
char* WriteWhole(char* out, double value, int minDigits) {
  const auto n = static_cast<std::uint64_t>(value);
  if (n == 0 && minDigits == 0) return out;
  return WriteUnsignedDigits(out, n, minDigits);
}

// In that range the conversion to an integer is exact for a whole number
// (and cuts off the fraction of any other).
bool IsSmallWhole(double value) {
  return value >= 0 && value < 1e9 && value == static_cast<double>(static_cast<std::uint32_t>(value));
}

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

// The direct DmsText of parts into buffer; false (the patterns decide) when
// the degrees or minutes are not small whole numbers or the seconds'
// rounding lies too close to a half.
bool DirectDms(char* buffer, char*& end, const DegParts& parts, DegreePattern pattern) {
  if (!(IsSmallWhole(parts.degrees) && IsSmallWhole(parts.minutes))) return false;
  char* p = buffer;
  *p++ = parts.negative ? '-' : ' ';
  p = WriteWhole(p, parts.degrees, pattern == DegreePattern::Hashes ? 0 : 1);
  p = WriteWhole(p, parts.minutes, 2);
  if (!WriteFixedDecimals(p, parts.seconds, kSecondsDecimals, 2)) return false;
  end = p;
  return true;
}

// The texts through the number patterns themselves.
char* PatternDms(char* out, const DegParts& parts, DegreePattern pattern) {
  static const NumberPattern kHashes("###");
  static const NumberPattern kHashZero("#0");
  static const NumberPattern kMinutes("00");
  static const NumberPattern kSeconds("00.00000");
  *out++ = parts.negative ? '-' : ' ';
  out = (pattern == DegreePattern::Hashes ? kHashes : kHashZero).FormatTo(out, parts.degrees);
  out = kMinutes.FormatTo(out, parts.minutes);
  return kSeconds.FormatTo(out, parts.seconds);
}

char* PatternPlane(char* out, double metres) {
  static const NumberPattern kPlane("######.000000");
  return kPlane.FormatTo(out, metres);
}

}  // namespace

// The writer has checked that the direct paths take these values; were it
// otherwise, the patterns would still give the right text.
void WriteDirectDms(std::string& text, const DegParts& parts, DegreePattern pattern) {
  char buffer[kBufferSize];
  char* end = buffer;
  if (!DirectDms(buffer, end, parts, pattern)) end = PatternDms(buffer, parts, pattern);
  text.assign(buffer, end);
}

void WriteDirectPlane(std::string& text, double metres) {
  char buffer[kBufferSize];
  char* end = buffer;
  if (!WriteFixedDecimals(end, metres, kPlaneDecimals, 0)) end = PatternPlane(buffer, metres);
  text.assign(buffer, end);
}

void WriteDirectGeneral(std::string& text, double metres) {
  char buffer[kBufferSize];
  text.assign(buffer, GeneralTextTo(buffer, metres));
}

SlotText::SlotText(bool fastPaths) : fast_(fastPaths) {}

void SlotText::WriteDms(Slot& slot, double degrees, DegreePattern pattern) const {
  const DegParts parts = Deg2Dms(degrees);
  if (fast_ && IsSmallWhole(parts.degrees) && IsSmallWhole(parts.minutes)) {
    // The digits the direct path would write, without writing them yet.
    std::uint64_t scaledSeconds = 0;
    if (RoundFixedDecimals(parts.seconds, kSecondsDecimals, scaledSeconds)) {
      if (const std::optional<double> reading =
              DmsReading(parts.negative, parts.degrees, parts.minutes, scaledSeconds)) {
        slot.SetDms(parts, pattern, *reading);
        return;
      }
      // Too many digits for a number worked out from them: the text now.
      std::string text;
      WriteDirectDms(text, parts, pattern);
      slot = text;
      return;
    }
  }
  char buffer[kBufferSize];
  char* out = PatternDms(buffer, parts, pattern);
  slot = std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

void SlotText::WritePlane(Slot& slot, double metres) const {
  std::uint64_t scaled = 0;
  if (fast_ && RoundFixedDecimals(metres, kPlaneDecimals, scaled)) {
    // The text shows scaled / 10^6 (scaled < 10^15), "-" only when it is
    // not 0: read back, the quotient of the two exact doubles.
    const double magnitude = static_cast<double>(scaled) / 1e6;
    slot.SetPlane(metres, metres < 0 && scaled != 0 ? -magnitude : magnitude);
    return;
  }
  char buffer[kBufferSize];
  char* out = PatternPlane(buffer, metres);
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
