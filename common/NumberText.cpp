#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "common/DecimalDigits.h"

namespace tenkova {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
    negative = text[begin] == '-';
    ++begin;
  }
  // Only digits and one point; from_chars alone would accept an exponent.
  bool digit = false;
  bool point = false;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data() + begin, text.data() + end, value, std::chars_format::fixed);
  const std::string_view number = text.substr(begin, end - begin);
  if (result.ec == std::errc::result_out_of_range && result.ptr == text.data() + end &&
      number.substr(0, number.find('.')).find_first_not_of('0') == std::string_view::npos) {
    // Too small for a double (no non-zero digit before the point): the
    // nearest double is zero. Only a value too large is beyond the range.
    return negative ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || result.ptr != text.data() + end) return std::nullopt;
  return negative ? -value : value;
}

char* GeneralTextTo(char* out, double value) {
  if (!std::isfinite(value)) {
    const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
  }
  const DecimalDigits d = ToDecimalDigits(value);
  if (d.count == 0) {
    *out++ = '0';
    return out;
  }
  if (value < 0) *out++ = '-';
  if (d.exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int k = -1; k > d.exponent; --k) *out++ = '0';
    std::memcpy(out, d.digits.data(), static_cast<std::size_t>(d.count));
    return out + d.count;
  }
  for (int i = 0; i <= d.exponent; ++i) *out++ = i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0';
  if (d.count > d.exponent + 1) {
    *out++ = '.';
    for (int i = d.exponent + 1; i < d.count; ++i) *out++ = d.digits[static_cast<std::size_t>(i)];
  }
  return out;
}

std::string GeneralText(double value) {
  char buffer[kGeneralTextMaxSize];
  return std::string(buffer, GeneralTextTo(buffer, value));
}

}  // namespace tenkova
