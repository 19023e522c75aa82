#pragma once
// Text to number and number to text without a pattern, both without locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tenkova {

// Reads plain decimal notation: blanks (spaces, tabs) around the number, an
// optional leading "+" or "-", digits with at most one "." ("5.", ".5" and
// "-9999." are numbers), at least one digit, no exponent. Anything else, and
// a value beyond the range of a double, gives no number. A value too small
// for a double ("0." and 400 zeros and "1") reads as zero of its sign.
std::optional<double> ParseNumber(std::string_view text);

// The same number as ParseNumber, by a direct path for the usual texts: when
// the digits form an integer K of at most 2^53 and there are d <= 22
// decimals, K and 10^d are exact doubles and K / 10^d is correctly rounded,
// which is what ParseNumber gives. Every other text goes to ParseNumber.
std::optional<double> ReadPlainNumber(std::string_view text);
// The same into value (left as it was when the text is not a number), for
// the callers that read two numbers a record: the number is handed back in
// a register, where an optional makes the caller wait for a store to
// memory.
bool ReadPlainNumberInto(std::string_view text, double& value);

// The shortest plain decimal form of the value rounded to 15 significant
// digits, without trailing zeros or exponent: -12345.678901234567 gives
// "-12345.6789012346", 0.5 gives "0.5", 1e20 gives "100000000000000000000".
// Zero (of either sign) gives "0". A non-finite value gives "NaN", "Inf" or
// "-Inf".
std::string GeneralText(double value);

// The longest text GeneralText gives: "-0.", 323 zeros and 15 digits for
// the smallest subnormal double.
inline constexpr std::size_t kGeneralTextMaxSize = 341;

// GeneralText written at out; returns the end. out needs room for
// kGeneralTextMaxSize chars.
char* GeneralTextTo(char* out, double value);

}  // namespace tenkova
