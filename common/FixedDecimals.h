#pragma once
// The direct path of the number patterns with a fixed number of decimals,
// all shown ("0.000000", "######.000000", "00.00000", and "00" or "###"
// with none): the text the pattern gives, for the values that need no care.
// The patterns' rounding is on the 15-significant-digit form; the direct
// path declines every value whose rounding could come out differently from
// that. NumberPattern takes this path itself: the rest of the code writes
// numbers through the patterns.

#include <cstdint>

namespace tenkova {

// Writes n with at least minDigits digits (no sign) and returns the end.
char* WriteUnsignedDigits(char* out, std::uint64_t n, int minDigits);

// The room WriteFixedDecimals needs at out, whatever the text's length: it
// copies its digits in pieces of a fixed size, and the characters after the
// text's end, up to this many from out, may be overwritten.
inline constexpr int kFixedDecimalsRoom = 34;

// The most decimals the direct path writes.
inline constexpr int kFixedDecimalsMost = 15;

// 10^0 to 10^15, each exact as a double.
inline constexpr double kFixedDecimalsScales[kFixedDecimalsMost + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// value with `decimals` (0 to 15) decimals after a ".", every decimal shown,
// at least minIntegerDigits integer digits (none before the point for a
// value below 1 when it is 0), "-" unless it rounds to zero; advances out.
// False (nothing written) when the value is out of range or its rounding
// lies within the error bound of a half: then the pattern decides.
// out needs room for kFixedDecimalsRoom chars, and for minIntegerDigits +
// decimals + 2 where that is more.
bool WriteFixedDecimals(char*& out, double value, int decimals, int minIntegerDigits);

// value rounded to a whole number, without a point: at least
// minIntegerDigits digits (none for 0 when it is 0), "-" unless it rounds to
// zero; advances out. False (nothing written) exactly where
// WriteFixedDecimals with no decimals would be. out needs room for
// minIntegerDigits + 21 chars.
bool WriteRoundedWhole(char*& out, double value, int minIntegerDigits);

// The rounding WriteFixedDecimals makes: n = |value| * 10^decimals rounded,
// the digits it writes. False exactly where WriteFixedDecimals declines.
bool RoundFixedDecimals(double value, int decimals, std::uint64_t& n);

// n / 10^decimals (decimals 0 to 15): for n below 2^53 the quotient of two
// exact doubles, the double nearest that decimal, which is what reading the
// text of n / 10^decimals gives.
inline double ScaledDown(std::uint64_t n, int decimals) {
  return static_cast<double>(n) / kFixedDecimalsScales[decimals];
}

}  // namespace tenkova
