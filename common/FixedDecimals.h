#pragma once
// A direct path to the text a number pattern with a fixed number of
// decimals, all shown ("0.000000", "######.000000", "00.00000"), gives for
// the values that need no care: the patterns' rounding is on the
// 15-significant-digit form, and the direct path declines every value whose
// rounding could come out differently from that.

#include <cstdint>

namespace tenkova {

// Writes n with at least minDigits digits (no sign) and returns the end.
char* WriteUnsignedDigits(char* out, std::uint64_t n, int minDigits);

// The room WriteFixedDecimals needs at out, whatever the text's length: it
// copies its digits in pieces of a fixed size, and the characters after the
// text's end, up to this many from out, may be overwritten.
inline constexpr int kFixedDecimalsRoom = 34;

// value with `decimals` (0 to 15) decimals after a ".", every decimal shown,
// at least minIntegerDigits integer digits (none before the point for a
// value below 1 when it is 0), "-" unless it rounds to zero; advances out.
// False (nothing written) when the value is out of range or its rounding
// lies within the error bound of a half: then the pattern decides.
// out needs room for kFixedDecimalsRoom chars.
bool WriteFixedDecimals(char*& out, double value, int decimals, int minIntegerDigits);

// The rounding WriteFixedDecimals makes: n = |value| * 10^decimals rounded,
// the digits it writes. False exactly where WriteFixedDecimals declines.
bool RoundFixedDecimals(double value, int decimals, std::uint64_t& n);

}  // namespace tenkova
