#include "projection/SlotText.h"

#include <cmath>
#include <cstdint>

#include "common/NumberText.h"

namespace tenkova {

namespace {
// Room for any formatted double with the patterns above.
constexpr std::size_t kBufferSize = 1024;

// Writes n with at least minDigits digits (no sign).
char* WriteUnsigned(char* out, std::uint64_t n, int minDigits) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count < minDigits) digits[count++] = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// A whole number 0 <= value < 1e9 with a pattern of only "#" and "0"
// placeholders and no point: its 15-digit form is the number itself, so
// the text is its digits, at least minDigits of them (none for 0 when
// minDigits is 0).
char* WriteWhole(char* out, double value, int minDigits) {
  const auto n = static_cast<std::uint64_t>(value);
  if (n == 0 && minDigits == 0) return out;
  return WriteUnsigned(out, n, minDigits);
}

bool IsSmallWhole(double value) { return value >= 0 && value < 1e9 && value == std::floor(value); }

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value with `decimals` decimals, every decimal shown, at least
// minIntegerDigits integer digits (none before the point for a value below
// 1 when it is 0), "-" unless it rounds to zero; the patterns' rounding: on
// the 15-significant-digit form, halves away from zero.
//
// v = |value| * 10^decimals is split into n + f. The 15-digit form moves
// |value| by at most 0.5e-14 of itself, the product rounds by at most 2^-53
// of v: together below v * 1e-14. When f is further than that from one
// half, the rounding of the 15-digit form ends on the same integer as that
// of v. Otherwise (or out of range) false, and the pattern decides.
bool WriteFixed(char*& out, double value, int decimals, int minIntegerDigits) {
  const double scale = kPowersOfTen[decimals];
  const double v = std::fabs(value) * scale;
  if (!(v < 1e15)) return false;
  const double whole = std::floor(v);
  const double f = v - whole;
  if (std::fabs(f - 0.5) <= v * 1e-14 + 1e-300) return false;
  const auto n = static_cast<std::uint64_t>(whole) + (f > 0.5 ? 1 : 0);
  const auto unit = static_cast<std::uint64_t>(scale);
  char* p = out;
  if (value < 0 && n != 0) *p++ = '-';
  const std::uint64_t integer = n / unit;
  if (integer != 0 || minIntegerDigits > 0) p = WriteUnsigned(p, integer, minIntegerDigits);
  *p++ = '.';
  p = WriteUnsigned(p, n % unit, decimals);
  out = p;
  return true;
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
    if (WriteFixed(p, parts.seconds, 5, 2)) {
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
  if (!(fast_ && WriteFixed(out, metres, 6, 0))) out = plane_.FormatTo(buffer, metres);
  slot.assign(buffer, out);
}

void SlotText::WriteGeneral(std::string& slot, double metres) {
  char buffer[kBufferSize];
  char* out = GeneralTextTo(buffer, metres);
  slot.assign(buffer, out);
}

// Blanks, an optional sign, digits with at most one point, blanks. When the
// digits form an integer K below 2^53 and there are d <= 22 decimals, K and
// 10^d are exact doubles and K / 10^d is correctly rounded: the same double
// the general reader gives.
std::optional<double> SlotText::Read(std::string_view slot) {
  std::size_t i = 0;
  const std::size_t size = slot.size();
  while (i < size && (slot[i] == ' ' || slot[i] == '\t')) ++i;
  bool negative = false;
  if (i < size && (slot[i] == '-' || slot[i] == '+')) negative = slot[i++] == '-';
  std::uint64_t k = 0;
  int digits = 0;
  int decimals = -1;
  for (; i < size; ++i) {
    const char c = slot[i];
    if (c >= '0' && c <= '9') {
      k = k * 10 + static_cast<std::uint64_t>(c - '0');
      if (k != 0 || digits != 0) ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      break;
    }
  }
  std::size_t j = i;
  while (j < size && (slot[j] == ' ' || slot[j] == '\t')) ++j;
  if (j != size || digits > 15 || decimals > 22) return ParseNumber(slot);
  const double magnitude = decimals > 0 ? static_cast<double>(k) / kPowersOfTen[decimals] : static_cast<double>(k);
  // No digit at all ("", "-", "."): the general reader says no number.
  if (k == 0) return ParseNumber(slot);
  return negative ? -magnitude : magnitude;
}

std::optional<double> SlotText::ReadByParser(std::string_view slot) { return ParseNumber(slot); }

std::optional<DmsParts> SlotText::ReadDms(std::string_view slot) {
  const std::optional<double> packed = Read(slot);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

}  // namespace tenkova
