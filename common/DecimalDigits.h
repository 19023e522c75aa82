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

// Decomposes a finite value. Uses std::to_chars: no locale.
DecimalDigits ToDecimalDigits(double value);

}  // namespace tenkova
