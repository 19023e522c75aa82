/*
 * Checks that a height's text is corrected by a shift without changing its count of decimals, sign
 * style or surrounding spaces, that text holding no plain number is refused, and that the height's
 * place in a record's tail is found.
 */
#include <gtest/gtest.h>

#include "batch/HeightField.h"

namespace tenkova {
namespace {

// The old text sets the precision: ".5" plus 0.25 is 0.75, written with one decimal as "0.8".
TEST(HeightField, KeepsTheDecimalsOfTheOldText) {
  struct Case {
    const char* before;
    double dH;
    const char* after;
  } cases[] = {
      {"12.345", 0.1, "12.445"},
      {"12.345", -0.8104, "11.535"},  // 11.5346 rounded to three decimals
      {"12", 0.4, "12"},
      {"12", 0.6, "13"},
      {"12.", 0.26, "12."},
      {" 12.30 ", 0.004, " 12.30 "},
      {" 12.30 ", 0.005, " 12.31 "},  // half away from zero, on 15 digits
      {"-0.001", 0.0014, "0.000"},    // no "-" for a value that rounds to zero
      {"0.004", -0.0045, "-0.001"},
      {"+5.5", 1, "+6.5"},
      {"+5.5", -10, "-4.5"},
      {".5", 0.25, "0.8"},
      {"1234.56789", -1.23456, "1233.33333"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = CorrectedHeightText(c.before, c.dH);
    // Stops here on an empty optional, since the next line dereferences it.
    ASSERT_TRUE(text) << c.before;
    EXPECT_EQ(*text, c.after) << c.before << " + " << c.dH;
  }
}

TEST(HeightField, TextWithoutNumberStays) {
  for (const char* text : {"", "   ", "abc", "1e3", "12.3m", "--1", "1.2.3"}) {
    EXPECT_FALSE(CorrectedHeightText(text, 0.5)) << text;
  }
}

TEST(HeightField, SixthFieldOfTheTail) {
  struct Case {
    const char* tail;
    std::size_t offset, length;
  } cases[] = {
      {",12.345,", 1, 6},
      {",12.345,,X,", 1, 6},
      {",12.3", 1, 4},
      {",", 1, 0},
      {",,", 1, 0},
  };
  for (const Case& c : cases) {
    // The tail starts at the comma before the height, hence offset 1 even when the field is empty.
    const HeightSpan span = HeightInTail(c.tail);
    EXPECT_EQ(span.offset, c.offset) << c.tail;
    EXPECT_EQ(span.length, c.length) << c.tail;
  }
}

}  // namespace
}  // namespace tenkova
