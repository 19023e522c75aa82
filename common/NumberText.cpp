#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a digit character, or something above 9 for any other.
constexpr unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }

// Reads the digits from p on into k (k * 10 + digit each, wrapping beyond
// 2^64, which the caller refuses by their count) and returns how many there
// were. Two at a time while two are left: a chain of half as many
// multiplications, and half as many tests for the end of the digits.
std::ptrdiff_t ReadDigits(const char*& p, const char* end, std::uint64_t& k) {
  const char* const first = p;
  std::uint64_t value = k;
  while (end - p >= 2) {
    const unsigned high = DigitValue(p[0]);
    const unsigned low = DigitValue(p[1]);
    if ((high > 9) | (low > 9)) break;
    value = value * 100 + (high * 10 + low);
    p += 2;
  }
  if (p < end) {
    if (const unsigned digit = DigitValue(*p); digit <= 9) {
      value = value * 10 + digit;
      ++p;
    }
  }
  k = value;
  return p - first;
}

}  // namespace

std::optional<double> ReadPlainNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  while (p < end && *p == '0') ++p;  // leading zeros add nothing to K
  std::uint64_t k = 0;
  std::ptrdiff_t count = ReadDigits(p, end, k);
  std::ptrdiff_t decimals = 0;
  if (p < end && *p == '.') {
    ++p;
    decimals = ReadDigits(p, end, k);
    count += decimals;
  }
  while (p < end && IsBlank(*p)) ++p;
  // K of at most 19 digits cannot have wrapped; 0 (no digit, or "-0") is
  // left to the general reader for its sign and its refusals.
  if (p != end || count > 19 || k == 0 || k > (std::uint64_t{1} << 53) || decimals > 22) return ParseNumber(text);
  const double magnitude =
      decimals > 0 ? static_cast<double>(k) / kExactPowersOfTen[decimals] : static_cast<double>(k);
  return negative ? -magnitude : magnitude;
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
