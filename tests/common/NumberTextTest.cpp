// Number text without a pattern: readings against strtod, the nearest
// double; general texts against printf's %.15g where that is plain
// decimal notation, and read back to their 15-digit values.

#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace tenkova {
namespace {

struct ParseCase {
  const char* text;
  std::optional<double> expected;
};

const ParseCase kParseCases[] = {
    {"12.5", 12.5},        {" 4", 4.0},           {" 4 ", 4.0},          {"\t-3\t", -3.0},
    {"+7", 7.0},           {"5.", 5.0},           {".5", 0.5},           {"-9999.", -9999.0},
    {".000000", 0.0},      {"-.250000", -0.25},   {" 353011.50000", 353011.5},
    {"-0012.34500", -12.345}, {"00012.5", 12.5},  {"", std::nullopt},    {"   ", std::nullopt},
    {"abc", std::nullopt}, {"1e5", std::nullopt}, {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
    {"-", std::nullopt},   {".", std::nullopt},   {"- 5", std::nullopt}, {"5-", std::nullopt},
    {"NaN", std::nullopt}, {"Inf", std::nullopt}, {"0x10", std::nullopt}, {"1 2", std::nullopt},
};

TEST(ParseNumber, ReadsPlainDecimalNotationOnly) {
  for (const ParseCase& c : kParseCases) {
    EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, GivesTheNearestDouble) {
  EXPECT_EQ(*ParseNumber("-12345.6789012346"), -12345.6789012346);
  EXPECT_EQ(*ParseNumber("0.1"), 0.1);
}

TEST(ParseNumber, RejectsValuesBeyondDouble) {
  EXPECT_EQ(ParseNumber(std::string(400, '9')), std::nullopt);
}

TEST(ParseNumber, ReadsValuesBelowDoubleAsZero) {
  // Plain decimal notation for a number nearer to zero than any double: its
  // nearest double is zero, not "no number".
  const std::string tiny = "0." + std::string(400, '0') + "1";
  ASSERT_EQ(ParseNumber(tiny), 0.0);
  EXPECT_FALSE(std::signbit(*ParseNumber(tiny)));
  ASSERT_EQ(ParseNumber(" -" + tiny + " "), 0.0);
  EXPECT_TRUE(std::signbit(*ParseNumber("-" + tiny)));
  EXPECT_EQ(ParseNumber("." + std::string(475, '0') + "11"), 0.0);
  // The smallest subnormal still reads as itself.
  EXPECT_EQ(ParseNumber("0." + std::string(323, '0') + "5"), 5e-324);
}

TEST(ParseNumber, IgnoresTheLocale) {
  // A comma-decimal locale, where the system has one, must change nothing.
  const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name)) break;
  }
  EXPECT_EQ(*ParseNumber("1.5"), 1.5);
  EXPECT_EQ(GeneralText(1.5), "1.5");
  std::setlocale(LC_ALL, "C");
}

struct GeneralCase {
  double value;
  const char* expected;
};

const GeneralCase kGeneralCases[] = {
    {-12345.678901234567, "-12345.6789012346"},
    {0.5, "0.5"},
    {0.0, "0"},
    {-0.0, "0"},
    {11573.375, "11573.375"},
    {-9999.0, "-9999"},
    {1e20, "100000000000000000000"},
    {1e-7, "0.0000001"},
    {0.1 + 0.2, "0.3"},
    {123456.1234567891, "123456.123456789"},
    {NAN, "NaN"},
};

TEST(GeneralText, IsTheShortestFifteenDigitForm) {
  for (const GeneralCase& c : kGeneralCases) {
    EXPECT_EQ(GeneralText(c.value), c.expected) << c.value;
  }
}

// Between 10^-4 and 10^15 printf's "%.15g" is the same plain form: random
// values of every magnitude there, rounded to 1 to 15 significant digits
// (so that every count of trailing zeros and every position of the point
// occurs), of both signs.
TEST(GeneralText, AgreesWithPrintfWhereThatIsPlain) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> exponent(-4.0, 15.0);
  std::uniform_int_distribution<int> digits(1, 15);
  for (int i = 0; i < 200000; ++i) {
    double v = std::pow(10.0, exponent(random));
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.*e", digits(random) - 1, v);
    v = std::strtod(rounded, nullptr);
    if (!(v >= 1e-4 && v < 1e15)) continue;
    if (i % 2) v = -v;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", v);
    ASSERT_EQ(GeneralText(v), expected) << rounded;
  }
}

TEST(GeneralText, FitsItsRoomForTheSmallestDoubles) {
  // Subnormals have the longest text: "-0.", up to 323 zeros, 15 digits.
  const double cases[] = {-2.7e-322, -4.9406564584124654e-324, -2.2250738585072009e-308};
  for (double value : cases) {
    const std::string text = GeneralText(value);
    EXPECT_LE(text.size(), kGeneralTextMaxSize) << text;
    EXPECT_EQ(ParseNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
  EXPECT_EQ(GeneralText(-4.9406564584124654e-324), "-0." + std::string(323, '0') + "494065645841247");
  EXPECT_LE(GeneralText(-1.7976931348623157e308).size(), kGeneralTextMaxSize);
}

TEST(GeneralText, ReadsBackToTheFifteenDigitValue) {
  for (double v : {1.0 / 3.0, -2.0 / 7.0, 12345.678901234567, 6377397.155}) {
    const auto back = ParseNumber(GeneralText(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(GeneralText(*back), GeneralText(v));
  }
}

}  // namespace
}  // namespace tenkova
