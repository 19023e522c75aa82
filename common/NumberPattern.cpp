/*
 * Reduces a pattern once to two literals and a few digit counts, then writes doubles as text from
 * those. FormatToOther tries the direct writers where the pattern allows it; when they decline,
 * FormatToReference starts again at the same place and rounds the decimal digits one by one. The
 * writers don't check the buffer's size, so it must hold MaxSize() characters. AppendTo and
 * FormatReference grow a string to that worst case and cut it at the returned end.
 */
#include "common/NumberPattern.h"

#include <cmath>
#include <cstring>

#include "common/DecimalDigits.h"
#include "common/FixedDecimals.h"

namespace tenkova {

namespace {

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

}  // namespace

NumberPattern::NumberPattern(std::string_view pattern) {
  // Split into: prefix literals, integer placeholders, point, decimal
  // placeholders, and every other character as suffix.
  std::size_t i = 0;
  while (i < pattern.size() && !IsPlaceholder(pattern[i]) && pattern[i] != '.') prefix_ += pattern[i++];
  int integerPlaces = 0;
  int firstZero = -1;
  for (; i < pattern.size() && IsPlaceholder(pattern[i]); ++i) {
    if (pattern[i] == '0' && firstZero < 0) firstZero = integerPlaces;
    ++integerPlaces;
  }
  // The first "0" and the places after it are always filled: "##00" gives 4 - 2 = 2, "0##" gives
  // 3.
  minIntegerDigits_ = firstZero < 0 ? 0 : integerPlaces - firstZero;
  if (i < pattern.size() && pattern[i] == '.') {
    hasPoint_ = true;
    ++i;
    for (; i < pattern.size() && IsPlaceholder(pattern[i]); ++i) {
      ++decimals_;
      // The last "0" decides: "0.0#0#" has four decimals, three of them always shown.
      if (pattern[i] == '0') minDecimals_ = decimals_;
    }
  }
  for (; i < pattern.size(); ++i) suffix_ += pattern[i];
  // Without decimals 0 == 0 holds, so "00" is direct; "00.###" compares 0 with 3 and is not.
  direct_ = minDecimals_ == decimals_ && decimals_ <= kFixedDecimalsMost;
  plainDirect_ = direct_ && hasPoint_ && prefix_.empty() && suffix_.empty();
}

char* NumberPattern::FormatToOther(char* out, double value) const {
  // A plain pattern comes here after FormatTo has already tried the direct writer, so it goes
  // straight to the reference path.
  if (direct_ && !plainDirect_) {
    // MaxSize() leaves the direct writers the room they state after the
    // prefix.
    char* p = out;
    if (!prefix_.empty()) {
      std::memcpy(p, prefix_.data(), prefix_.size());
      p += prefix_.size();
    }
    const bool written = hasPoint_ ? WriteFixedDecimals(p, value, decimals_, minIntegerDigits_)
                                   : WriteRoundedWhole(p, value, minIntegerDigits_);
    if (written) {
      if (!suffix_.empty()) {
        std::memcpy(p, suffix_.data(), suffix_.size());
        p += suffix_.size();
      }
      return p;
    }
  }
  return FormatToReference(out, value);
}

char* NumberPattern::FormatToReference(char* out, double value) const {
  std::memcpy(out, prefix_.data(), prefix_.size());
  out += prefix_.size();
  // The prefix is already out, but a non-finite value returns without the suffix.
  if (!std::isfinite(value)) {
    const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
  }

  // Round the 15-digit form to decimals_ places, halves away from zero.
  DecimalDigits d = ToDecimalDigits(value);
  char* digits = d.digits.data();
  int count = d.count;
  int exponent = d.exponent;
  // For 12.345 and two decimals: digits "12345", exponent 1, so keep = 4 and digits[4] = '5'
  // rounds up to 12.35.
  const int keep = exponent + decimals_ + 1;  // digits at places >= 10^-decimals_
  if (count > 0 && keep < count) {
    // A negative keep means the value is below a tenth of the last place, so it becomes zero.
    const bool roundUp = keep >= 0 && digits[keep] >= '5';
    count = keep < 0 ? 0 : keep;
    if (roundUp) {
      int j = count - 1;
      while (j >= 0 && digits[j] == '9') --j;
      if (j < 0) {
        // All nines (or nothing kept): the result is one unit at the
        // highest kept place plus one.
        digits[0] = '1';
        count = 1;
        // 9.996 with two decimals keeps "999" and becomes "1" at exponent 1, that is 10.00; 0.006
        // keeps nothing (keep = 0) and becomes "1" at exponent -2, that is 0.01.
        exponent = (keep <= 0) ? -decimals_ : exponent + 1;
      } else {
        ++digits[j];
        count = j + 1;
      }
    }
    while (count > 0 && digits[count - 1] == '0') --count;
  }
  auto digitAt = [&](int place) -> char {  // the digit at 10^place
    const int index = exponent - place;
    return (index >= 0 && index < count) ? digits[index] : '0';
  };

  // Tested after rounding, so -0.001 in "0.00" gets no minus sign.
  const bool isZero = count == 0;
  if (value < 0 && !isZero) *out++ = '-';

  const int integerDigits = (!isZero && exponent >= 0) ? exponent + 1 : 0;
  for (int k = integerDigits; k < minIntegerDigits_; ++k) *out++ = '0';
  for (int place = integerDigits - 1; place >= 0; --place) *out++ = digitAt(place);

  if (hasPoint_) {
    *out++ = '.';
    // Optional zeros are dropped from the right: 1.5 in "0.0##" goes from three decimals to one.
    int shown = decimals_;
    while (shown > minDecimals_ && digitAt(-shown) == '0') --shown;
    for (int place = 1; place <= shown; ++place) *out++ = digitAt(-place);
  }
  std::memcpy(out, suffix_.data(), suffix_.size());
  return out + suffix_.size();
}

void NumberPattern::AppendTo(std::string& out, double value) const {
  const std::size_t old = out.size();
  out.resize(old + MaxSize());
  char* end = FormatTo(out.data() + old, value);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string NumberPattern::Format(double value) const {
  std::string out;
  AppendTo(out, value);
  return out;
}

std::string NumberPattern::FormatReference(double value) const {
  std::string out(MaxSize(), '\0');
  char* end = FormatToReference(out.data(), value);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

std::string FormatNumber(double value, std::string_view pattern) { return NumberPattern(pattern).Format(value); }

}  // namespace tenkova
