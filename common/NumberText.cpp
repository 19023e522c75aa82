#include "common/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/DecimalDigits.h"
#include "common/DigitWords.h"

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

// The four characters at p as a word, the first in the lowest byte.
std::uint32_t Load4(const char* p) {
  std::uint32_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = static_cast<std::uint32_t>(digit_words::ReverseBytes(word) >> 32);
  }
  return word;
}

// Whether the word's four characters are all digits: every high nibble is 3,
// and adding 6 to each byte leaves it so (once the high nibbles are 3 no
// byte can carry into the next).
constexpr bool AreFourDigits(std::uint32_t word) {
  return (word & 0xF0F0F0F0u) == 0x30303030u && ((word + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u;
}

}  // namespace

std::optional<double> ReadPlainNumber(std::string_view text) {
  double value = 0;
  if (!ReadPlainNumberInto(text, value)) return std::nullopt;
  return value;
}

bool ReadPlainNumberInto(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end) {  // a sign, without a branch on which (the slots' signs vary)
    negative = *p == '-';
    p += (*p == '-') | (*p == '+');
  }
  while (p < end && *p == '0') ++p;  // leading zeros add nothing to K
  // The digits before the point and, after a point, the decimals, all into
  // K (k * 10 + digit each, wrapping beyond 2^64, which the count refuses
  // below). The same loop reads both runs of digits: four at a time while
  // four follow, then the at most three left, a pair and one.
  std::uint64_t k = 0;
  std::ptrdiff_t count = 0;
  std::ptrdiff_t decimals = -1;  // -1 before the point
  for (;;) {
    const char* const first = p;
    while (end - p >= 4) {
      const std::uint32_t word = Load4(p);
      if (!AreFourDigits(word)) break;
      // Byte i holds digit i; then bytes 0 and 2 hold the two pairs.
      std::uint32_t digits = word - 0x30303030u;
      digits = digits * 10 + (digits >> 8);
      k = k * 10000 + ((digits & 0xFF) * 100 + ((digits >> 16) & 0xFF));
      p += 4;
    }
    if (end - p >= 2) {
      const unsigned high = DigitValue(p[0]);
      const unsigned low = DigitValue(p[1]);
      if ((high <= 9) & (low <= 9)) {
        k = k * 100 + (high * 10 + low);
        p += 2;
      }
    }
    if (p < end) {
      if (const unsigned digit = DigitValue(*p); digit <= 9) {
        k = k * 10 + digit;
        ++p;
      }
    }
    count += p - first;
    if (decimals >= 0) {
      decimals = p - first;
      break;
    }
    if (p == end || *p != '.') {
      decimals = 0;
      break;
    }
    ++p;
    decimals = 0;
  }
  while (p < end && IsBlank(*p)) ++p;
  // K of at most 19 digits cannot have wrapped; 0 (no digit, or "-0") is
  // left to the general reader for its sign and its refusals.
  if (p != end || count > 19 || k == 0 || k > (std::uint64_t{1} << 53) || decimals > 22) {
    const std::optional<double> parsed = ParseNumber(text);
    if (!parsed) return false;
    value = *parsed;
    return true;
  }
  const double magnitude =
      decimals > 0 ? static_cast<double>(k) / kExactPowersOfTen[decimals] : static_cast<double>(k);
  // -magnitude is magnitude with the sign bit set: set without a branch.
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | (std::uint64_t{negative} << 63));
  return true;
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
  if (d.exponent < 15 && d.exponent >= 0) {
    // Every coordinate: the digits, zeros after them up to the point, in
    // copies of a fixed sixteen characters (out has room for far more).
    char digits[32];
    std::memcpy(digits, d.digits.data(), 16);
    std::memcpy(digits + d.count, "0000000000000000", 16);
    const int integerDigits = d.exponent + 1;
    std::memcpy(out, digits, 16);
    out += integerDigits;
    if (d.count > integerDigits) {
      *out++ = '.';
      std::memcpy(out, digits + integerDigits, 16);
      out += d.count - integerDigits;
    }
    return out;
  }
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
