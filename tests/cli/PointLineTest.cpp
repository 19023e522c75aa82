// Reading the points filter's input lines.

#include <gtest/gtest.h>

#include "cli/CommandOptions.h"
#include "cli/PointLine.h"

namespace tenkova::cli {
namespace {

// Tables of literal texts pin what three helpers of the points command accept. ParsePointLine
// gives a point or an empty optional, IsPassThroughLine picks out blank and comment lines, and
// ZonePosition gives a zone number or -1. None of these tests needs an engine or a file.
TEST(PointLineTest, ReadsTwoPlainNumbersOrNothing) {
  struct Case {
    const char* line;
    bool read;
    double x;
    double y;
  };
  const Case cases[] = {
      {"1 2", true, 1, 2},
      {"-12345.678\t23456.789", true, -12345.678, 23456.789},
      {" 1.5 , -2 ", true, 1.5, -2},
      {"5.,.5", true, 5, 0.5},
      {"1", false, 0, 0},
      {"1,", false, 0, 0},
      {",2", false, 0, 0},
      {"1 2 3", false, 0, 0},
      {"1,2,3", false, 0, 0},
      {"1e3 2", false, 0, 0},
      {"x 2", false, 0, 0},
      {"1;2", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<PlanePoint> point = ParsePointLine(c.line);
    // In the cases with read false, x and y are fillers: the block below runs only when there is a
    // point.
    ASSERT_EQ(point.has_value(), c.read) << c.line;
    if (point) {
      EXPECT_EQ(point->x, c.x) << c.line;
      EXPECT_EQ(point->y, c.y) << c.line;
    }
  }
}

TEST(PointLineTest, PassThroughLines) {
  EXPECT_TRUE(IsPassThroughLine(""));
  EXPECT_TRUE(IsPassThroughLine(" \t "));
  EXPECT_TRUE(IsPassThroughLine("# 1 2"));
  // A # counts only in the first column; after a blank it marks nothing.
  EXPECT_FALSE(IsPassThroughLine(" # 1 2"));
  EXPECT_FALSE(IsPassThroughLine("1 2"));
}

TEST(PointLineTest, ZoneTextsNameZonesOneToNineteenOnly) {
  EXPECT_EQ(ZonePosition("1"), 1);
  EXPECT_EQ(ZonePosition(" 19 "), 19);
  EXPECT_EQ(ZonePosition("9"), 9);
  EXPECT_EQ(ZonePosition("+9"), 9);  // a sign as --digits takes one ("+4")
  // 0 and 20 lie just outside the range, and 9.0 shows that a whole value written with decimals is
  // refused too.
  for (const char* text : {"0", "20", "-1", "9.0", "IX", "", "9a", "++9", "+", "+-9", "+20"}) {
    EXPECT_EQ(ZonePosition(text), -1) << text;
  }
}

}  // namespace
}  // namespace tenkova::cli
