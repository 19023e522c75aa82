// The number patterns: each expected text worked out by hand from the
// patterns' rules (15-digit rounding, halves away from zero, optional and
// shown digits, the point that stays), and the direct path against the
// reference path on many values.

#include "common/NumberPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace tenkova {
namespace {

struct PatternCase {
  const char* where;
  const char* pattern;
  double value;
  const char* expected;
};

// The pattern examples of the tool's record rewrite, mesh codes, territory
// warnings, angle notation and projections, plus the rules' corners.
const PatternCase kCases[] = {
    // Record rewrite, 3 and 4 decimals.
    {"record identity", "#######0.000", -12345.678, "-12345.678"},
    {"record half away from zero", "#######0.000", -12345.6785, "-12345.679"},
    {"record decimals filled", "#######0.000", 23456.7, "23456.700"},
    {"record below one keeps its zero", "#######0.000", 0.25, "0.250"},
    {"record negative below one", "#######0.000", -0.5, "-0.500"},
    {"record failure value", "#######0.0000", -9999, "-9999.0000"},
    {"record 15-digit half", "#######0.0000", -12345.67895, "-12345.6790"},
    {"record more digits than pattern", "#######0.0000", 123456789.5, "123456789.5000"},
    {"record two decimals", "#######0.00", 1.005, "1.01"},
    {"record six decimals", "#######0.000000", 0.0000005, "0.000001"},
    {"record negative rounds to zero", "#######0.000", -0.0004, "0.000"},
    // Mesh code parts.
    {"mesh first order", "0000", 5339, "5339"},
    {"mesh second order", "00", 35, "35"},
    {"mesh leading zeros", "00", 0, "00"},
    {"mesh third order", "00", 9, "09"},
    // Territory warnings.
    {"warning degrees", "#0度", 19, "19度"},
    {"warning negative degrees", "#0度", -35, "-35度"},
    {"warning longitude degrees", "##0度", 155, "155度"},
    {"warning minutes", "00分", 30, "30分"},
    {"warning seconds keep the point", "00.###秒", 0, "00.秒"},
    {"warning seconds decimals", "00.###秒", 12.3456, "12.346秒"},
    {"warning seconds trailing zeros dropped", "00.###秒", 5.5, "05.5秒"},
    {"point kept", "00.###", 30, "30."},
    // Angle notation.
    {"degrees optional", "###", 0, ""},
    {"degrees shown", "###", 35, "35"},
    {"degrees at least one", "#0", 0, "0"},
    {"three-digit degrees in #0", "#0", 139, "139"},
    {"seconds", "00.00000", 29.1572, "29.15720"},
    {"seconds nudge hidden", "00.00000", 0.000000036, "00.00000"},
    {"seconds below carry", "00.00000", 59.99996404, "59.99996"},
    {"seconds that carry", "00.00000", 59.999996, "60.00000"},
    {"seconds of a negative angle", "00.00000", 12.3449998, "12.34500"},
    // Plane coordinates in the slots.
    {"slot half", "######.000000", 0.5, ".500000"},
    {"slot zero", "######.000000", 0, ".000000"},
    {"slot six decimals", "######.000000", 12345.6789012, "12345.678901"},
    {"slot negative", "######.000000", -100000.000102, "-100000.000102"},
    {"slot negative below one", "######.000000", -0.25, "-.250000"},
    {"slot failure", "######.000000", -9999, "-9999.000000"},
    {"slot rounding up to one", "######.000000", 0.9999996, "1.000000"},
    // Nine carries into a new digit.
    {"carry into new digit", "#0.00", 9.995, "10.00"},
    {"large integer digits", "0", 1e20, "100000000000000000000"},
    {"fifteen significant digits", "0.00", 1234567890123456.0, "1234567890123460.00"},
    {"literal before", "X=0", 5, "X=5"},
    {"non-finite", "0.00", NAN, "NaN"},
    {"infinite", "0.00", -INFINITY, "-Inf"},
};

class NumberPatternCases : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NumberPatternCases, FormatsAsTheRulesSay) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(NumberPattern(c.pattern).Format(c.value), c.expected) << c.where << ": " << c.pattern;
  EXPECT_EQ(NumberPattern(c.pattern).FormatReference(c.value), c.expected) << c.where << ": " << c.pattern;
  EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.where;
}

INSTANTIATE_TEST_SUITE_P(Examples, NumberPatternCases, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// A pattern of fixed decimals, every one shown, has a direct path; one with
// optional decimals, or more than the direct path writes, has not.
TEST(NumberPattern, RecognisesTheFixedDecimalsShape) {
  for (const char* pattern : {"0.000000", "######.000000", "#######0.0000", "00.00000", "#.", "00", "###", "#0", "0000",
                              "#0度", "X=0.00", "0.000000000000000"}) {
    EXPECT_TRUE(NumberPattern(pattern).HasDirectPath()) << pattern;
  }
  for (const char* pattern : {"00.###", "00.###秒", "#.##", "0.0#", "0.0000000000000000"}) {
    EXPECT_FALSE(NumberPattern(pattern).HasDirectPath()) << pattern;
  }
}

// Whatever path FormatTo takes, its text is the reference path's: every
// shape with a direct path (literals around the number, whole numbers, no
// digit before the point), on random values, decimal halves (which lie on
// either side of the half in binary) and the doubles beside them, tiny
// negatives that round to zero, large values, the failure value and
// non-finite values. The direct path must be taken for the plain values.
TEST(NumberPattern, DirectPathGivesTheReferenceText) {
  const char* const shapes[] = {"0.000000",
                                "######.000000",
                                "#######0.00",
                                "#######0.000",
                                "#######0.0000",
                                "#######0.00000",
                                "#######0.000000",
                                "00.00000",
                                "00",
                                "###",
                                "#0",
                                "0000",
                                "##0度",
                                "00分",
                                "X=0.00m",
                                "#.",
                                "0.",
                                "000.000000000"};
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> wide(-3e6, 3e6);
  std::uniform_int_distribution<std::int64_t> units(-3000000000000LL, 3000000000000LL);
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    const NumberPattern pattern(shape);
    ASSERT_TRUE(pattern.HasDirectPath());
    const double scale = std::pow(10.0, pattern.Decimals());
    int direct = 0;
    for (int i = 0; i < 100000; ++i) {
      double v = wide(random);
      if (i % 6 == 1) v = (static_cast<double>(units(random) % 100000000000) + 0.5) / scale;
      if (i % 6 == 2) v = std::nextafter((static_cast<double>(units(random) % 100000000000) + 0.5) / scale, 0.0);
      if (i % 6 == 3) v = -static_cast<double>(i % 7) / scale / 3;
      if (i % 6 == 4) v = static_cast<double>(units(random)) * 1e3;
      if (i % 6 == 5) v = wide(random) / 1e6;
      std::uint64_t n = 0;
      if (pattern.DirectDigits(v, n)) ++direct;
      ASSERT_EQ(pattern.Format(v), pattern.FormatReference(v)) << std::hexfloat << v;
    }
    EXPECT_GT(direct, 30000);  // the halves and the largest values are declined
    for (const double v : {-9999.0, 0.0, -0.0, 1e300, -1e-300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
      ASSERT_EQ(pattern.Format(v), pattern.FormatReference(v)) << v;
    }
  }
}

// DirectDigits gives the whole number the text shows, scaled by the
// decimals, and declines what the direct path declines.
TEST(NumberPattern, DirectDigitsAreTheDigitsOfTheText) {
  const NumberPattern plane("######.000000");
  std::uint64_t n = 0;
  ASSERT_TRUE(plane.DirectDigits(-12345.6789012, n));
  EXPECT_EQ(n, 12345678901u);
  ASSERT_TRUE(plane.DirectDigits(-0.0000001, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(plane.DirectDigits(0.0000005, n));  // a decimal half: the reference decides
  EXPECT_FALSE(plane.DirectDigits(std::numeric_limits<double>::quiet_NaN(), n));
  EXPECT_FALSE(NumberPattern("00.###").DirectDigits(1.5, n));
}

TEST(NumberPattern, AppendsToExistingText) {
  std::string out = "A01,";
  NumberPattern("#######0.0000").AppendTo(out, 1.23456);
  EXPECT_EQ(out, "A01,1.2346");
}

TEST(NumberPattern, MaxSizeHoldsEveryLeadingZeroOfThePattern) {
  // A pattern asking for more leading zeros than a double has digits: the
  // text written must fit the room MaxSize promises.
  const std::string pattern = std::string(500, '0') + ".00";
  const NumberPattern formatter(pattern);
  const std::string text = formatter.Format(1.5);
  EXPECT_EQ(text, std::string(499, '0') + "1.50");
  EXPECT_LE(text.size(), formatter.MaxSize());
  EXPECT_LE(formatter.Format(-1.7976931348623157e308).size(), formatter.MaxSize());
}

TEST(NumberPattern, RoundsOnTheDecimalFormNotTheBinaryValue) {
  // 2.675 is stored as 2.67499999999999982236431605997495353221893310546875;
  // its 15-digit form 2.67500000000000 rounds up.
  EXPECT_EQ(FormatNumber(2.675, "0.00"), "2.68");
  EXPECT_EQ(FormatNumber(-2.675, "0.00"), "-2.68");
}

}  // namespace
}  // namespace tenkova
