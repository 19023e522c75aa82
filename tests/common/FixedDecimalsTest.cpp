// The direct writers and readers of fixed decimals against the reference
// paths they stand in for: NumberPattern::FormatReference and ParseNumber,
// on random values, decimal halves and the limits of each path.

#include "common/FixedDecimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {
namespace {

struct Shape {
  const char* pattern;
  int decimals;
  int minIntegerDigits;
};
constexpr Shape kShapes[] = {{"0.000000", 6, 1}, {"######.000000", 6, 0}, {"00.00000", 5, 2},
                             {"0.0", 1, 1},      {"#.", 0, 0},            {"000.000000000", 9, 3},
                             // a record's coordinates (OutputPattern), and eight digits either side
                             {"#######0.0000", 4, 1}, {"#######0.000", 3, 1}, {"00000000.00000000", 8, 8},
                             // more than sixteen digits in all, leading zeros included
                             {"00.000000000000000", 15, 2}, {"0000000000.0000000", 7, 10}};

// Whatever the direct path writes is the pattern's text: random values,
// decimal halves (which lie on either side of the half in binary), values
// just beside them, tiny negatives that round to zero, and large values.
TEST(FixedDecimals, WrittenTextIsThePatternText) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-2e6, 2e6);
  std::uniform_int_distribution<std::int64_t> units(-2000000000000LL, 2000000000000LL);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.pattern);
    const NumberPattern pattern(shape.pattern);
    const double scale = std::pow(10.0, shape.decimals);
    int written = 0;
    for (int i = 0; i < 200000; ++i) {
      double v = wide(random);
      if (i % 5 == 1) v = (static_cast<double>(units(random)) + 0.5) / scale;
      if (i % 5 == 2) v = std::nextafter((static_cast<double>(units(random)) + 0.5) / scale, 0.0);
      if (i % 5 == 3) v = -static_cast<double>(i % 7) / scale / 3;
      if (i % 5 == 4) v = static_cast<double>(units(random)) * 1e3;
      char text[64];
      char* end = text;
      if (!WriteFixedDecimals(end, v, shape.decimals, shape.minIntegerDigits)) continue;
      ++written;
      ASSERT_EQ(std::string(text, end), pattern.FormatReference(v)) << std::hexfloat << v;
    }
    EXPECT_GT(written, 30000);  // the direct path is taken, not declined throughout
  }
}

// WriteUnsignedDigits against std::to_string padded with zeros, on both
// sides of every power of ten (where the digit count changes), of 2^32 (where
// the 32-bit path ends) and at the ends of the range, for several widths.
TEST(FixedDecimals, UnsignedDigitsAtEveryDigitCount) {
  std::vector<std::uint64_t> values = {0, 1, 9, 0xFFFFFFFFULL, 0x100000000ULL, 0x100000001ULL,
                                       std::numeric_limits<std::uint64_t>::max(),
                                       std::numeric_limits<std::uint64_t>::max() - 1};
  std::uint64_t power = 1;
  for (int k = 1; k <= 19; ++k) {
    power *= 10;
    values.insert(values.end(), {power - 1, power, power + 1, power * 5 / 10 * 3});
  }
  for (const std::uint64_t n : values) {
    for (const int minDigits : {0, 1, 2, 3, 5, 8, 9, 16, 20, 24}) {
      std::string expected = std::to_string(n);
      if (expected.size() < static_cast<std::size_t>(minDigits)) {
        expected.insert(0, static_cast<std::size_t>(minDigits) - expected.size(), '0');
      }
      char text[40];
      std::memset(text, '*', sizeof text);
      char* end = WriteUnsignedDigits(text, n, minDigits);
      ASSERT_EQ(std::string(text, end), expected) << n << " " << minDigits;
      ASSERT_EQ(*end, '*') << "written beyond the end: " << n;
    }
  }
}

// The writer may use its room but never more: the longest texts of each
// shape (negative, the most digits it accepts) and short ones, in a buffer
// of exactly kFixedDecimalsRoom characters and a guard.
TEST(FixedDecimals, StaysWithinItsRoom) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.pattern);
    const NumberPattern pattern(shape.pattern);
    const double scale = std::pow(10.0, shape.decimals);
    for (const double v : {-12345678901234.0 / scale, -49999999999999.0 / scale, -9999999999.0 / scale, -0.1 / scale, 0.0, 7.25, -1.0}) {
      char text[kFixedDecimalsRoom + 8];
      std::memset(text, '*', sizeof text);
      char* end = text;
      if (!WriteFixedDecimals(end, v, shape.decimals, shape.minIntegerDigits)) continue;
      ASSERT_EQ(std::string(text, end), pattern.FormatReference(v)) << v;
      for (std::size_t i = kFixedDecimalsRoom; i < sizeof text; ++i) ASSERT_EQ(text[i], '*') << v;
    }
  }
}

TEST(FixedDecimals, DeclinesWhatItCannotWrite) {
  const double declined[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e15, -3e20, 0.0000005};
  for (const double v : declined) {
    char text[64];
    char* end = text;
    EXPECT_FALSE(WriteFixedDecimals(end, v, 6, 1)) << v;
    EXPECT_EQ(end, text);
  }
}

// The direct reader gives ParseNumber's double (and sign of zero, and
// refusal) for every shape of text.
TEST(ReadPlainNumber, AgreesWithParseNumber) {
  std::vector<std::string> texts = {
      "",          " ",           "-",          ".",          "-.",        "5.",         ".5",
      "-9999.",    "+12.5",       " 360614.57119 ", "\t-0012.34500", "-0",   "0.000",      "+0",
      "00",        "0012.5",      "1.2.3",      "12a",        "1 2",        "1e5",       "1,5",
      "- 5",       "123456789012345.6",         "0.00000000000000000000001",  "9007199254740992",
      "9007199254740993",         "12345678901234567890",     "1234567890123456789.5",
      "99999999999999999999999",  "0.1234567890123456789",    "000000000000000000000001.5"};
  std::mt19937_64 random(3);
  std::uniform_int_distribution<int> length(1, 19);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 100000; ++i) {
    std::string t = i % 2 ? "-" : "";
    const int n = length(random);
    const int point = std::uniform_int_distribution<int>(0, n)(random);
    for (int k = 0; k < n; ++k) {
      if (k == point) t += '.';
      t += static_cast<char>('0' + digit(random));
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    const std::optional<double> direct = ReadPlainNumber(t);
    const std::optional<double> reference = ParseNumber(t);
    ASSERT_EQ(direct.has_value(), reference.has_value()) << t;
    if (direct) {
      ASSERT_EQ(*direct, *reference) << t;
      ASSERT_EQ(std::signbit(*direct), std::signbit(*reference)) << t;
    }
  }
}

// The reader takes the digits two at a time: every length of digits from 0
// to 25, the point anywhere, any one character replaced by a non-digit
// (those next to '0' and '9' in the code table, a blank, a second point, a
// sign, a NUL and a byte above 127), with and without sign and blanks. The
// texts are views into a longer buffer whose next character is a digit,
// which must not be read.
TEST(ReadPlainNumber, AgreesWithParseNumberAtEveryLengthAndPosition) {
  const char intruders[] = {'/', ':', ' ', '.', '-', '+', 'e', '\0', static_cast<char>(0xB0)};
  const std::string digits = "1234567890123456789012345";
  int checked = 0;
  for (std::size_t length = 0; length <= digits.size(); ++length) {
    for (std::size_t point = 0; point <= length + 1; ++point) {
      std::string body = digits.substr(0, length);
      if (point <= length) body.insert(point, 1, '.');
      std::vector<std::string> texts = {body, "-" + body, " +" + body + "\t", "0" + body, "-00" + body};
      for (std::size_t at = 0; at < body.size(); ++at) {
        for (const char c : intruders) {
          std::string t = body;
          t[at] = c;
          texts.push_back(t);
        }
      }
      for (const std::string& t : texts) {
        const std::string buffer = t + "7";
        const std::string_view view(buffer.data(), t.size());
        const std::optional<double> direct = ReadPlainNumber(view);
        const std::optional<double> reference = ParseNumber(t);
        ASSERT_EQ(direct.has_value(), reference.has_value()) << t;
        if (direct) {
          ASSERT_EQ(*direct, *reference) << t;
          ASSERT_EQ(std::signbit(*direct), std::signbit(*reference)) << t;
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 50000);
}

// At the limits of the direct path: K = 2^53 and one more, 19 and 20
// digits, 22 and 23 decimals, and leading zeros that do not count.
TEST(ReadPlainNumber, AgreesWithParseNumberAtTheLimits) {
  const char* texts[] = {"9007199254740992",     "9007199254740993",      "900719925474099.2",
                         "90071992547409.93",    "-0.9007199254740992",   "1234567890123456789",
                         "12345678901234567890", "0.1000000000000000000000", "0.10000000000000000000000",
                         "1.0000000000000000000001", "00000000000000000000009007199254740992.5",
                         "0.0000000000000000000001",  "0.00000000000000000000001",
                         "4503599627370495.5",   "4503599627370497"};
  for (const char* t : texts) {
    const std::optional<double> direct = ReadPlainNumber(t);
    const std::optional<double> reference = ParseNumber(t);
    ASSERT_EQ(direct.has_value(), reference.has_value()) << t;
    if (direct) {
      EXPECT_EQ(*direct, *reference) << t;
    }
  }
}

}  // namespace
}  // namespace tenkova
