#include "common/FixedDecimals.h"

#include <cmath>

namespace tenkova {

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

char* WriteUnsignedDigits(char* out, std::uint64_t n, int minDigits) {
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

// v = |value| * 10^decimals is split into n + f. The 15-digit form moves
// |value| by at most 0.5e-14 of itself, the product rounds by at most 2^-53
// of v: together below v * 1e-14. When f is further than that from one
// half, the rounding of the 15-digit form ends on the same integer as that
// of v.
bool WriteFixedDecimals(char*& out, double value, int decimals, int minIntegerDigits) {
  if (decimals < 0 || decimals > 15) return false;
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
  if (integer != 0 || minIntegerDigits > 0) p = WriteUnsignedDigits(p, integer, minIntegerDigits);
  *p++ = '.';
  if (decimals > 0) p = WriteUnsignedDigits(p, n % unit, decimals);
  out = p;
  return true;
}

}  // namespace tenkova
