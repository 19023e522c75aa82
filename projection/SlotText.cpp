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

// In that range the conversion to an integer is exact for a whole number
// (and cuts off the fraction of any other).
bool IsSmallWhole(double value) {
  return value >= 0 && value < 1e9 && value == static_cast<double>(static_cast<std::uint32_t>(value));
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
    if (WriteFixedDecimals(p, parts.seconds, 5, 2)) {
      slot.assign(buffer, p);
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
  if (!(fast_ && WriteFixedDecimals(out, metres, 6, 0))) out = plane_.FormatTo(buffer, metres);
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

}  // namespace tenkova
