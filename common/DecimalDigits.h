#pragma once
// The 15-significant-digit decimal form of a double, the common ground of
// every number that becomes text in Tenkova.

#include <array>
#include <cstdint>

namespace tenkova {

// |value| rounded to 15 significant digits: digits[0..count) with the first
// digit at the place 10^exponent (count 0 for zero). The value's sign is not
// kept. Trailing zeros are removed, so count may be below 15.
struct DecimalDigits {
  std::array<char, 16> digits{};
  int count = 0;
  int exponent = 0;
};

// Decomposes a finite value. No locale. Values from 1e-8 to below 1e15 (every
// coordinate and angle) are rounded by exact scaling with a power of ten;
// the others through std::to_chars. Both give the correctly rounded digits of
// the binary value, halves to even.
DecimalDigits ToDecimalDigits(double value);

// The same through std::to_chars for every value: the reference the faster
// path is tested against.
DecimalDigits ToDecimalDigitsByToChars(double value);

}  // namespace tenkova
