#include "common/FixedDecimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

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
                             {"0.0", 1, 1},      {"#.", 0, 0},            {"000.000000000", 9, 3}};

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
      ASSERT_EQ(std::string(text, end), pattern.Format(v)) << std::hexfloat << v;
    }
    EXPECT_GT(written, 30000);  // the direct path is taken, not declined throughout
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

}  // namespace
}  // namespace tenkova
