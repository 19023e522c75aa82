// The 15-significant-digit decimal form against std::to_chars with a
// precision of 15, the reference (ToDecimalDigitsByToChars), on known values,
// ties and random values over the scaled range.

#include "common/DecimalDigits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tenkova {
namespace {

std::string Text(const DecimalDigits& d) {
  return std::string(d.digits.data(), static_cast<std::size_t>(d.count)) + "e" + std::to_string(d.exponent);
}

// The fast path against std::to_chars, value by value.
void ExpectSameAsToChars(double value) {
  ASSERT_EQ(Text(ToDecimalDigits(value)), Text(ToDecimalDigitsByToChars(value))) << std::hexfloat << value;
}

TEST(DecimalDigits, KnownValues) {
  struct Case {
    double value;
    const char* digits;
  };
  const Case cases[] = {
      {-12345.67895, "1234567895e4"},        {0.1, "1e-1"},
      {123456789.5, "1234567895e8"},         {1e15, "1e15"},
      {999999999999999.5, "1e15"},           {12345678901234.25, "123456789012342e13"},  // a tie: to even
      {12345678901234.75, "123456789012348e13"}, {9.9999999999999995e-9, "1e-8"},
      {1.0 / 3.0, "333333333333333e-1"},     {2.0 / 3.0, "666666666666667e-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ToDecimalDigits(c.value)), c.digits) << c.value;
    ExpectSameAsToChars(c.value);
  }
}

TEST(DecimalDigits, RandomValuesAcrossTheScaledRange) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> exponent(-10.0, 16.0);
  for (int i = 0; i < 400000; ++i) ExpectSameAsToChars(std::pow(10.0, exponent(random)));
}

TEST(DecimalDigits, NearTiesAndExactTies) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> sixteen(1000000000000000, 9999999999999999);
  for (int i = 0; i < 200000; ++i) {
    // Sixteen digits ending in 5: the double nearest lies next to a tie.
    const std::int64_t m = sixteen(random) / 10 * 10 + 5;
    const int e = static_cast<int>(i % 24) - 9;
    const std::string text = std::to_string(m) + "e" + std::to_string(e - 15);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    ExpectSameAsToChars(value);
    ExpectSameAsToChars(std::nextafter(value, 0.0));
    ExpectSameAsToChars(std::nextafter(value, 1e300));
    // Quarters of integers below 1e14 have exact ties at the 15th digit.
    ExpectSameAsToChars(static_cast<double>(m % 400000000000000) / 4.0);
  }
}

TEST(DecimalDigits, PowersOfTenAndTheirNeighbours) {
  for (int e = -12; e <= 17; ++e) {
    const double p = std::pow(10.0, e);
    double below = p;
    double above = p;
    for (int step = 0; step < 64; ++step) {
      ExpectSameAsToChars(below);
      ExpectSameAsToChars(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
    ExpectSameAsToChars(p * 0.99999999999999949);
    ExpectSameAsToChars(p * 0.9999999999999995);
  }
}

// Every count of trailing zeros, 0 to 14, in the last eight digits and in
// the first seven, at several decimal exponents: the digits are those of
// to_chars and the count stops at the last non-zero digit.
TEST(DecimalDigits, TrailingZerosInEitherHalf) {
  const std::string digits = "987654321234567";
  for (int significant = 1; significant <= 15; ++significant) {
    std::string text = digits.substr(0, static_cast<std::size_t>(significant));
    text += std::string(static_cast<std::size_t>(15 - significant), '0');
    for (const int e : {-8, -3, 0, 2, 7, 14}) {
      const std::string scientific = text + "e" + std::to_string(e - 14);
      double value = 0;
      std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
      SCOPED_TRACE(scientific);
      const DecimalDigits d = ToDecimalDigits(-value);
      EXPECT_EQ(d.count, significant);
      EXPECT_EQ(d.exponent, e);
      EXPECT_EQ(std::string(d.digits.data(), static_cast<std::size_t>(d.count)), text.substr(0, static_cast<std::size_t>(significant)));
      ExpectSameAsToChars(value);
    }
  }
}

}  // namespace
}  // namespace tenkova

namespace tenkova {
namespace {

// The whole-number form carries the same fifteen digits and exponent as the
// digits themselves, and is given for the scaled range only.
TEST(DecimalDigits, FifteenDigitIntegerHasTheSameDigits) {
  std::mt19937_64 random(1415);
  std::uniform_real_distribution<double> unit(1, 10);
  std::vector<double> values = {2e-8, 0.1, 0.5, 1, 12345.678, 99999999999999.98, 12345678901234.5};
  for (int power = -7; power <= 13; ++power) {
    for (int i = 0; i < 3000; ++i) values.push_back(unit(random) * std::pow(10.0, power) * (i % 2 ? -1 : 1));
  }
  for (const double v : values) {
    std::uint64_t integer = 0;
    int exponent = 0;
    ASSERT_TRUE(FifteenDigitInteger(v, integer, exponent)) << v;
    const DecimalDigits d = ToDecimalDigitsByToChars(v);
    std::string digits(d.digits.data(), static_cast<std::size_t>(d.count));
    digits.resize(15, '0');
    ASSERT_EQ(std::to_string(integer), digits) << v;
    ASSERT_EQ(exponent, d.exponent) << v;
  }
  for (const double v : {0.0, -0.0, 9.99e-9, 1e15, 1e300, 5e-324, std::nan("")}) {
    std::uint64_t integer = 0;
    int exponent = 0;
    EXPECT_FALSE(FifteenDigitInteger(v, integer, exponent)) << v;
  }
}

// The short-decimal test: every value it accepts reads back as itself
// through its 15-digit form (FifteenDigitValue, and the text to_chars gives
// read with from_chars); every coordinate text of up to six decimals and 15
// digits is accepted. Values from n of 1 to 15 digits, 0 to 6 decimals,
// at the ends of the range and of each decade, and doubles with more
// digits than that.
TEST(DecimalDigits, ShortDecimalReadsBackAsItself) {
  std::mt19937_64 random(619);
  const auto expectReadsBack = [](double v) {
    const std::optional<double> fifteen = FifteenDigitValue(v);
    ASSERT_TRUE(fifteen) << std::hexfloat << v;
    ASSERT_EQ(*fifteen, v) << std::hexfloat << v;
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14);
    double back = 0;
    std::from_chars(text, written.ptr, back);
    ASSERT_EQ(back, v) << std::hexfloat << v;
  };
  constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  int accepted = 0;
  for (int digits = 1; digits <= 15; ++digits) {
    const auto top = static_cast<std::uint64_t>(std::pow(10.0, digits));
    std::uniform_int_distribution<std::uint64_t> draw(top / 10, top - 1);
    for (int decimals = 0; decimals <= 6; ++decimals) {
      if (digits + 6 - decimals > 15) continue;  // n * 10^(6 - decimals) would reach 10^15
      std::vector<std::uint64_t> ns = {top / 10, top - 1, top / 10 + 1, top / 2};
      for (int i = 0; i < 2000; ++i) ns.push_back(draw(random));
      for (const std::uint64_t n : ns) {
        for (const double sign : {1.0, -1.0}) {
          // What reading the record's text gives.
          const double v = sign * (static_cast<double>(n) / kScales[decimals]);
          ASSERT_TRUE(IsNearestOfShortDecimal(v)) << n << " / 10^" << decimals;
          expectReadsBack(v);
          ++accepted;
        }
      }
    }
  }
  EXPECT_GT(accepted, 100000);
  // Longer decimals and other doubles: whatever it accepts reads back (of
  // sixteen digits, most do not).
  std::uniform_int_distribution<std::uint64_t> sixteen(1000000000000000, 9999999999999999);
  for (int i = 0; i < 5000; ++i) {
    const double v = static_cast<double>(sixteen(random)) / 1e6;
    if (IsNearestOfShortDecimal(v)) expectReadsBack(v);
  }
  std::uniform_real_distribution<double> unit(1, 10);
  for (int power = -7; power <= 10; ++power) {
    for (int i = 0; i < 5000; ++i) {
      const double v = unit(random) * std::pow(10.0, power);
      if (IsNearestOfShortDecimal(v)) expectReadsBack(v);
    }
  }
  for (const double v : {0.0, -0.0, 1e9, 1e-7, 0.1234567, 1234567890.123456, 1e300, 5e-324, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_FALSE(IsNearestOfShortDecimal(v)) << v;
  }
}

}  // namespace
}  // namespace tenkova
