#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

namespace tenkova {
namespace {

// The direct paths give the characters of the patterns and the values of the
// general reader: random values, values right at a rounding half (decimal
// halves written in binary fall on either side of them) and whole numbers.
TEST(SlotText, DirectPathsGiveThePatternTexts) {
  const SlotText fast(true);
  const SlotText reference(false);
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> degrees(-200, 200);
  std::uniform_real_distribution<double> metres(-1500000, 1500000);
  std::uniform_int_distribution<std::int64_t> units(-1500000000000LL, 1500000000000LL);
  std::string a, b;
  for (int i = 0; i < 400000; ++i) {
    double d = degrees(random);
    if (i % 4 == 1) d = static_cast<double>(units(random) % 200000000) / 1e6 + 5e-12;  // near whole seconds
    if (i % 4 == 2) d = (std::trunc(d) + (static_cast<double>(units(random) % 6000000) + 0.5) / 1e5 / 3600);
    for (DegreePattern p : {DegreePattern::Hashes, DegreePattern::HashZero}) {
      fast.WriteDms(a, d, p);
      reference.WriteDms(b, d, p);
      ASSERT_EQ(a, b) << std::hexfloat << d;
      ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
    }
    double m = metres(random);
    if (i % 3 == 1) m = (static_cast<double>(units(random)) + 0.5) / 1e6;  // a decimal half
    if (i % 3 == 2) m = static_cast<double>(units(random) % 100000) / 64;  // exact binary fractions
    fast.WritePlane(a, m);
    reference.WritePlane(b, m);
    ASSERT_EQ(a, b) << std::hexfloat << m;
    ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
    SlotText::WriteGeneral(a, m);
    ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
  }
}

TEST(SlotText, ReaderAgreesOnEveryShape) {
  const char* texts[] = {"",          " ",          "-",        ".",          "-.",         "5.",
                         ".5",        "-9999.",     "+12.5",    " 360614.57119 ", "\t-0012.34500",
                         "-0",        "0.000",      "1.2.3",    "12a",        "1 2",        "1e5",
                         "123456789012345.6", "0.00000000000000000000001", "9007199254740993",
                         "99999999999999999999999"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const auto fast = SlotText::Read(t);
    const auto reference = SlotText::ReadByParser(t);
    ASSERT_EQ(fast.has_value(), reference.has_value());
    if (fast) {
      EXPECT_EQ(*fast, *reference);
      EXPECT_EQ(std::signbit(*fast), std::signbit(*reference));
    }
  }
}

}  // namespace
}  // namespace tenkova
