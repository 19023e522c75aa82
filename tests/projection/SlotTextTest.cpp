#include <gtest/gtest.h>

#include "projection/SlotText.h"

namespace tenkova {
namespace {

TEST(SlotText, PlaneTextHasSixDecimals) {
  const SlotText text;
  struct Case {
    double metres;
    const char* expected;
  } cases[] = {
      {12345.6789012, "12345.678901"}, {0.5, ".500000"},         {0, ".000000"},
      {-0.25, "-.250000"},             {-100000.0001024, "-100000.000102"},
      {1234567.0000005, "1234567.000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string slot;
    text.WritePlane(slot, c.metres);
    EXPECT_EQ(slot, c.expected);
  }
}

TEST(SlotText, InputCoordinatesKeepFifteenDigits) {
  std::string slot;
  SlotText::WriteGeneral(slot, -12345.678901234567);
  EXPECT_EQ(slot, "-12345.6789012346");
  SlotText::WriteGeneral(slot, 22694.980);
  EXPECT_EQ(slot, "22694.98");
}

}  // namespace
}  // namespace tenkova
