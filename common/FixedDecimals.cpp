#include "common/FixedDecimals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "common/DigitWords.h"

namespace tenkova {

namespace {

constexpr std::uint64_t kUnsignedPowersOfTen[] = {1ULL,
                                                  10ULL,
                                                  100ULL,
                                                  1000ULL,
                                                  10000ULL,
                                                  100000ULL,
                                                  1000000ULL,
                                                  10000000ULL,
                                                  100000000ULL,
                                                  1000000000ULL,
                                                  10000000000ULL,
                                                  100000000000ULL,
                                                  1000000000000ULL,
                                                  10000000000000ULL,
                                                  100000000000000ULL,
                                                  1000000000000000ULL,
                                                  10000000000000000ULL,
                                                  100000000000000000ULL,
                                                  1000000000000000000ULL,
                                                  10000000000000000000ULL};

// The number of decimal digits of n (1 for 0): from its bit width, which
// leaves two possible counts, and one comparison between them.
int DigitCount(std::uint64_t n) {
  const std::uint64_t odd = n | 1;  // the same count, and 1 for 0
  const int bits = static_cast<int>(std::bit_width(odd));
  const int guess = (bits * 1233) >> 12;  // 1233 / 2^12 just above log10(2)
  return guess + (odd >= kUnsignedPowersOfTen[guess] ? 1 : 0);
}

// "00" "01" ... "99": two digits per table look-up.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last `left` digits of n backwards from end (zeros beyond n's
// own digits). UInt is 32 bits wherever n allows: its division by 100 is
// much cheaper than that of 64 bits.
template <class UInt>
void WriteDigitsBackwards(char* end, UInt n, int left) {
  while (left >= 2) {
    const std::size_t pair = static_cast<std::size_t>(n % 100) * 2;
    n = static_cast<UInt>(n / 100);
    end -= 2;
    // One copy of both characters: written as two stores, the compiler
    // splits the loop into one per character, each repeating the divisions.
    std::memcpy(end, &kDigitPairs[pair], 2);
    left -= 2;
  }
  if (left == 1) *--end = static_cast<char>('0' + n % 10);
}

}  // namespace

char* WriteUnsignedDigits(char* out, std::uint64_t n, int minDigits) {
  if (n < 100 && minDigits <= 2) {  // minutes, degrees below 100: one or two characters
    if (n >= 10 || minDigits == 2) {
      std::memcpy(out, &kDigitPairs[static_cast<std::size_t>(n) * 2], 2);
      return out + 2;
    }
    *out = static_cast<char>('0' + n);
    return out + 1;
  }
  const int digits = DigitCount(n);
  const int width = digits > minDigits ? digits : minDigits;
  char* const end = out + width;
  if (n <= 0xFFFFFFFFu) {
    WriteDigitsBackwards(end, static_cast<std::uint32_t>(n), width);
  } else {
    WriteDigitsBackwards(end, n, width);
  }
  return end;
}

namespace {

// The text for more than sixteen digits in all (a pattern with many
// leading zeros): the integer part and the decimals each written on its own.
bool WriteFixedDecimalsByParts(char*& out, bool negative, std::uint64_t n, int decimals, int integerDigits) {
  const std::uint64_t scale = kUnsignedPowersOfTen[decimals];
  char* p = out;
  if (negative && n != 0) *p++ = '-';
  if (integerDigits > 0) p = WriteUnsignedDigits(p, n / scale, integerDigits);
  *p++ = '.';
  if (decimals > 0) p = WriteUnsignedDigits(p, n % scale, decimals);
  out = p;
  return true;
}

}  // namespace

// v = |value| * 10^decimals is split into n + f. The 15-digit form moves
// |value| by at most 0.5e-14 of itself, the product rounds by at most 2^-53
// of v: together below v * 1e-14. When f is further than that from one
// half, the rounding of the 15-digit form ends on the same integer as that
// of v.
bool RoundFixedDecimals(double value, int decimals, std::uint64_t& n) {
  if (decimals < 0 || decimals > kFixedDecimalsMost) return false;
  const double scale = kFixedDecimalsScales[decimals];
  const double v = std::fabs(value) * scale;
  if (!(v < 1e15)) return false;
  // v is below 10^15: its integer part is exact as a 64-bit integer.
  const auto truncated = static_cast<std::uint64_t>(v);
  const double f = v - static_cast<double>(truncated);
  if (std::fabs(f - 0.5) <= v * 1e-14 + 1e-300) return false;
  n = truncated + (f > 0.5 ? 1 : 0);
  return true;
}

bool WriteFixedDecimals(char*& out, double value, int decimals, int minIntegerDigits) {
  std::uint64_t n = 0;
  if (!RoundFixedDecimals(value, decimals, n)) return false;
  // The integer digits shown: n's own beyond the decimals, at least
  // minIntegerDigits (none for a value below 1 when that is 0).
  const int ownIntegerDigits = n == 0 ? 0 : DigitCount(n) - decimals;
  const int integerDigits = std::max(ownIntegerDigits, std::max(minIntegerDigits, 0));
  if (integerDigits + decimals > 16) return WriteFixedDecimalsByParts(out, value < 0, n, decimals, integerDigits);
  // n <= 10^15 as sixteen digits, leading zeros included; the text is the
  // last integerDigits + decimals of them with the point put in.
  using namespace digit_words;
  // Both pieces are copied sixteen characters at a time (a copy of a fixed
  // size is a pair of moves, one of a varying size a call): out has room.
  char digits[32] = {};
  Store8(digits, EightDigits(static_cast<std::uint32_t>(n / 100000000)));
  Store8(digits + 8, EightDigits(static_cast<std::uint32_t>(n % 100000000)));
  char* p = out;
  if (value < 0 && n != 0) *p++ = '-';
  std::memcpy(p, digits + 16 - decimals - integerDigits, 16);
  p += integerDigits;
  *p++ = '.';
  std::memcpy(p, digits + 16 - decimals, 16);
  p += decimals;
  out = p;
  return true;
}

bool WriteRoundedWhole(char*& out, double value, int minIntegerDigits) {
  std::uint64_t n = 0;
  if (!RoundFixedDecimals(value, 0, n)) return false;
  char* p = out;
  if (value < 0 && n != 0) *p++ = '-';
  const int minDigits = std::max(minIntegerDigits, 0);
  if (n != 0 || minDigits > 0) p = WriteUnsignedDigits(p, n, minDigits);
  out = p;
  return true;
}

}  // namespace tenkova
