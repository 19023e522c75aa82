#include "common/DecimalDigits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/DigitWords.h"

namespace tenkova {

namespace {

// The 15 digits through std::to_chars: correct for every finite value.
DecimalDigits DigitsByToChars(double magnitude) {
  DecimalDigits d;
  // "d.dddddddddddddde+XXX": the correctly rounded 15-digit form.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
  const char* p = buffer;
  d.digits[0] = *p++;
  ++p;  // the point
  int count = 1;
  while (p < result.ptr && *p != 'e') d.digits[count++] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
  while (count > 1 && d.digits[count - 1] == '0') --count;
  d.count = count;
  d.exponent = exponent;
  return d;
}

// The powers of ten that are exact doubles.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr double kLow = 1e14;   // the 15-digit integers are [kLow, kHigh)
constexpr double kHigh = 1e15;
constexpr double kSplitter = 134217729.0;  // 2^27 + 1, Veltkamp's split of a double into two halves

// a * b = hi + lo exactly (Dekker's product; no fused multiply-add needed, and
// none may be used: the code is compiled with -ffp-contract=off).
void ExactProduct(double a, double b, double& hi, double& lo) {
  hi = a * b;
  const double ca = kSplitter * a;
  const double aHi = ca - (ca - a);
  const double aLo = a - aHi;
  const double cb = kSplitter * b;
  const double bHi = cb - (cb - b);
  const double bLo = b - bHi;
  lo = ((aHi * bHi - hi) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

// |magnitude| (positive, finite) rounded to 15 significant digits without
// to_chars, for the values whose scaling to a 15-digit integer multiplies
// by an exact power of ten: from about 1e-8 to about 1e14. The product
// magnitude * 10^k is kept exactly as hi + lo, so that rounding it to an
// integer (halves to even, as to_chars does) is the correct rounding of the
// binary value itself. False when the value is outside that range.
bool ScaleToFifteenDigits(double magnitude, std::uint64_t& fifteen, int& exponent) {
  // magnitude in [2^(b-1), 2^b), b as frexp gives it (subnormals, with
  // their small b, fall outside the range below).
  const int binaryExponent = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1022;
  // e = floor((b - 1) * log10(2)), 78913 / 2^18 being log10(2) closely enough
  // for every exponent of a double; floor(log10(magnitude)) is e or e + 1.
  int e = ((binaryExponent - 1) * 78913) >> 18;
  int k = 14 - e;
  if (k < 1 || k > kMaxExactPower) return false;
  double hi = 0;
  double lo = 0;
  ExactProduct(magnitude, kExactPowers[k], hi, lo);
  if (hi > kHigh || (hi == kHigh && lo >= 0)) {
    ++e;
    --k;
    ExactProduct(magnitude, kExactPowers[k], hi, lo);
  }
  if (hi < kLow || hi > kHigh) return false;  // not expected; to_chars decides
  // Nearest integer to hi + lo. hi < 2^52, so hi, its integer part and 0.5
  // are multiples of ulp(hi), and |lo| <= ulp(hi) / 2.
  const double n = static_cast<double>(static_cast<std::uint64_t>(hi));  // floor: hi is positive
  const double s = (hi - n) - 0.5;
  // s != 0 is at least ulp(hi) away from zero, so lo cannot change its sign;
  // hi + lo just below an integer n (s = -0.5, lo < 0) still rounds to n.
  const bool up = s > 0 || (s == 0 && (lo > 0 || (lo == 0 && std::fmod(n, 2.0) != 0)));
  std::uint64_t integer = static_cast<std::uint64_t>(n) + (up ? 1 : 0);
  if (integer >= static_cast<std::uint64_t>(kHigh)) {
    integer /= 10;
    ++e;
  }
  fifteen = integer;
  exponent = e;
  return true;
}

// The 15 digits of magnitude by ScaleToFifteenDigits.
bool DigitsByScaling(double magnitude, DecimalDigits& d) {
  std::uint64_t integer = 0;
  int e = 0;
  if (!ScaleToFifteenDigits(magnitude, integer, e)) return false;
  // integer has exactly 15 digits: 1e14 <= integer < 1e15, the first seven
  // (not all zero) above 10^8, the last eight below.
  using namespace digit_words;
  const std::uint64_t first = EightDigits(static_cast<std::uint32_t>(integer / 100000000)) >> 8;
  const std::uint64_t last = EightDigits(static_cast<std::uint32_t>(integer % 100000000));
  Store8(d.digits.data(), first);  // its eighth byte is then overwritten
  Store8(d.digits.data() + 7, last);
  // Trailing zeros: the last characters are the word's high bytes.
  const int zerosAtEnd = std::countl_zero(last ^ kZeros) / 8;
  d.count = zerosAtEnd < 8 ? 15 - zerosAtEnd : 7 - (std::countl_zero(first ^ (kZeros >> 8)) - 8) / 8;
  d.exponent = e;
  return true;
}

}  // namespace

DecimalDigits ToDecimalDigits(double value) {
  DecimalDigits d;
  if (value == 0.0) return d;
  const double magnitude = std::fabs(value);
  if (DigitsByScaling(magnitude, d)) return d;
  return DigitsByToChars(magnitude);
}

bool FifteenDigitInteger(double value, std::uint64_t& integer, int& exponent) {
  if (value == 0.0) return false;
  return ScaleToFifteenDigits(std::fabs(value), integer, exponent);
}

std::optional<double> FifteenDigitValue(double value) {
  std::uint64_t integer = 0;
  int exponent = 0;
  if (!FifteenDigitInteger(value, integer, exponent) || exponent > 14 || 14 - exponent > kMaxExactPower) {
    return std::nullopt;
  }
  const double magnitude = static_cast<double>(integer) / kExactPowers[14 - exponent];
  return value < 0 ? -magnitude : magnitude;
}

// Let D = n / 10^6 with n whole, 0 < |n| < 10^15, and value the double
// nearest D (the quotient of two exact doubles, n below 2^53, is exactly
// that). D has at most 15 significant digits: with 10^e <= |D| < 10^(e+1),
// it lies on the grid of 15-digit decimals of its decade, whose spacing is
// 10^(e-14). The double nearest D is at most half an ulp from it, and an
// ulp of a double near D is at most 2^-52 * 10^(e+1) (1 + 2^-53), below
// 0.23 * 10^(e-14): value is within 0.12 of a grid step from D, so D is
// the nearest 15-digit decimal to value, without a tie (also when value
// falls just below 10^e, where the grid below is ten times finer: the step
// there is 10^(e-15), and value is within 0.12 * 10^(e-15) of D). So the
// 15-digit form of value is D, and the double nearest it, which
// FifteenDigitValue gives (10^-6 <= |D| < 10^9 is inside the range it
// scales), is value. Which integer the scaled value rounds to does not
// matter: the test is that n / 10^6 gives value back.
bool IsNearestOfShortDecimal(double value) {
  const double scaled = value * 1e6;
  if (!(std::fabs(scaled) < 1e15)) return false;  // NaN and infinities too
  // The nearest whole number (|scaled| < 2^52: adding and taking off 2^52
  // leaves only the integer part, rounded).
  const double big = std::copysign(4503599627370496.0, scaled);
  const double n = (scaled + big) - big;
  return n != 0 && n / 1e6 == value;
}

DecimalDigits ToDecimalDigitsByToChars(double value) {
  if (value == 0.0) return DecimalDigits{};
  return DigitsByToChars(std::fabs(value));
}

}  // namespace tenkova
