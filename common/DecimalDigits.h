#pragma once
// The 15-significant-digit decimal form of a double, the common ground of
// every number that becomes text in Tenkova.

#include <array>
#include <cstdint>
#include <optional>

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

// The same digits as one whole number: |value| rounded to 15 significant
// digits is integer * 10^(exponent - 14), 10^14 <= integer < 10^15. Only
// for the values ToDecimalDigits scales (from about 1e-8 to about 1e14, so
// that 14 - exponent is 0 to 22); false for any other (zero included).
bool FifteenDigitInteger(double value, std::uint64_t& integer, int& exponent);

// The double nearest value rounded to 15 significant digits (the number its
// 15-digit text reads as), with value's sign: integer / 10^(14 - exponent),
// the quotient of two exact doubles. Nothing where FifteenDigitInteger is.
std::optional<double> FifteenDigitValue(double value);

// True when value is the double nearest n / 10^6 for a whole n with
// 0 < |n| < 10^15 (a decimal of at most six decimals and 15 significant
// digits, as every coordinate read from a record's text is). Then the
// 15-digit form of value is that decimal, and FifteenDigitValue(value) is
// value itself (DecimalDigits.cpp gives the proof). A few operations, where
// FifteenDigitValue scales exactly; false says nothing.
bool IsNearestOfShortDecimal(double value);

// The same through std::to_chars for every value: the reference the faster
// path is tested against.
DecimalDigits ToDecimalDigitsByToChars(double value);

}  // namespace tenkova
