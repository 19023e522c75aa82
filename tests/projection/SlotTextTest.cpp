// The slot hand-overs: texts worked out by hand from the number patterns'
// rules, and every direct path against the reference path (the patterns'
// FormatToReference, the general reader ParseNumber) on hundreds of
// thousands of values, decimal halves among them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>
#include <random>

#include "common/NumberText.h"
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
    Slot slot;
    text.WritePlane(slot, c.metres);
    EXPECT_EQ(slot, c.expected);
  }
}

TEST(SlotText, InputCoordinatesKeepFifteenDigits) {
  Slot slot;
  SlotText::WriteGeneral(slot, -12345.678901234567);
  EXPECT_EQ(slot, "-12345.6789012346");
  SlotText::WriteGeneral(slot, 22694.980);
  EXPECT_EQ(slot, "22694.98");
}

}  // namespace
}  // namespace tenkova

namespace tenkova {
namespace {

// Bit for bit, the sign of zero included.
::testing::AssertionResult SameReading(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return ::testing::AssertionFailure() << "one reading is missing";
  if (a && std::bit_cast<std::uint64_t>(*a) != std::bit_cast<std::uint64_t>(*b)) {
    return ::testing::AssertionFailure() << std::hexfloat << *a << " != " << *b;
  }
  return ::testing::AssertionSuccess();
}

// The direct paths give the characters of the patterns, and the number each
// slot keeps is the one the general reader finds in that text: random values, values right at a rounding half (decimal
// halves written in binary fall on either side of them) and whole numbers.
TEST(SlotText, DirectPathsGiveThePatternTexts) {
  const SlotText fast(true);
  const SlotText reference(false);
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> degrees(-200, 200);
  std::uniform_real_distribution<double> metres(-1500000, 1500000);
  std::uniform_int_distribution<std::int64_t> units(-1500000000000LL, 1500000000000LL);
  Slot a, b;
  for (int i = 0; i < 400000; ++i) {
    double d = degrees(random);
    if (i % 4 == 1) d = static_cast<double>(units(random) % 200000000) / 1e6 + 5e-12;  // near whole seconds
    if (i % 4 == 2) d = (std::trunc(d) + (static_cast<double>(units(random) % 6000000) + 0.5) / 1e5 / 3600);
    for (DegreePattern p : {DegreePattern::Hashes, DegreePattern::HashZero}) {
      fast.WriteDms(a, d, p);
      reference.WriteDms(b, d, p);
      ASSERT_TRUE(SameReading(a.Reading(), SlotText::ReadByParser(b))) << b;
      ASSERT_EQ(a, b) << std::hexfloat << d;
      ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
    }
    double m = metres(random);
    if (i % 3 == 1) m = (static_cast<double>(units(random)) + 0.5) / 1e6;  // a decimal half
    if (i % 3 == 2) m = static_cast<double>(units(random) % 100000) / 64;  // exact binary fractions
    fast.WritePlane(a, m);
    reference.WritePlane(b, m);
    ASSERT_TRUE(SameReading(a.Reading(), SlotText::ReadByParser(b))) << b;
    ASSERT_EQ(a, b) << std::hexfloat << m;
    ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
    SlotText::WriteGeneral(a, m);
    ASSERT_EQ(SlotText::Read(a), SlotText::ReadByParser(a)) << a;
    ASSERT_TRUE(SameReading(a.Reading(), SlotText::ReadByParser(GeneralText(m)))) << m;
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

namespace tenkova {
namespace {

// The number a written slot keeps is the one its text reads as: values that
// round to zero or carry into the next minute, and values the direct paths
// decline (a decimal half), which are read from the text.
TEST(SlotText, WrittenSlotsKeepWhatTheirTextReadsAs) {
  const SlotText text;
  std::vector<double> angles = {0, -0.0, 1e-12, -1e-12, 35.999999999, -139.99999999999, 59.999999 / 3600,
                                20.0 + 0.5e-5 / 3600, 32767, 1.5e6, -2e9};
  std::vector<double> planes = {0, -0.0, -4e-7, 4e-7, -5e-7, 0.5e-6, 123456.0000005, -999999.9999995, 1e14, 2e15};
  for (const double d : angles) {
    for (const DegreePattern p : {DegreePattern::Hashes, DegreePattern::HashZero}) {
      Slot slot;
      text.WriteDms(slot, d, p);
      const std::optional<double> kept = slot.Reading();
      ASSERT_TRUE(SameReading(kept, SlotText::ReadByParser(slot.Text()))) << slot;
      const auto parts = SlotText::ReadDmsSlot(slot);
      const auto read = SlotText::ReadDms(slot.Text());
      ASSERT_TRUE(parts && read) << slot;
      ASSERT_EQ(parts->degreesDecimal, read->degreesDecimal) << slot;
    }
  }
  for (const double m : planes) {
    Slot slot;
    text.WritePlane(slot, m);
    ASSERT_TRUE(SameReading(slot.Reading(), SlotText::ReadByParser(slot.Text()))) << slot;
  }
  // Input coordinates over every magnitude the general text takes in one
  // way or the other (below 1e-8 and from 1e15 on, through to_chars), with
  // few digits and with all fifteen.
  std::mt19937_64 random(15);
  std::uniform_real_distribution<double> unit(1, 10);
  std::vector<double> inputs = {0, -0.0, 1e-8, 9.99999999999999e-9, 1e15, 999999999999999.9, -12345.678, 0.1, 5e-324,
                                1e300, -1e-300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int power = -12; power <= 17; ++power) {
    for (int i = 0; i < 2000; ++i) {
      const double m = unit(random) * std::pow(10.0, power);
      inputs.push_back(i % 2 ? -m : m);
      inputs.push_back(std::round(m * 1000) / 1000);
    }
  }
  for (const double m : inputs) {
    Slot slot;
    SlotText::WriteGeneral(slot, m);
    ASSERT_EQ(slot.Text(), GeneralText(m)) << m;
    ASSERT_TRUE(SameReading(slot.Reading(), SlotText::ReadByParser(GeneralText(m)))) << slot;
  }
}

// A slot keeps its number only with the text it was written with: a text put
// in from outside is read from its characters; a copy of a written slot has
// the same text and number; the text is the same whenever it is asked for.
TEST(SlotText, SlotsReadTheTextTheyHold) {
  const SlotText text;
  Slot slot;
  text.WriteDms(slot, 35.5, DegreePattern::HashZero);
  const Slot copy = slot;
  EXPECT_EQ(copy.Reading(), 353000.0);
  EXPECT_EQ(slot.Text(), " 353000.00000");
  EXPECT_EQ(copy.Text(), " 353000.00000");
  slot = " 354000.00000";
  EXPECT_EQ(slot.Reading(), 354000.0);
  slot = "abc";
  EXPECT_FALSE(slot.Reading().has_value());
  EXPECT_FALSE(Slot().Reading().has_value());
  EXPECT_TRUE(Slot().empty());

  Slot x, y;
  text.WritePlane(x, 1.25);
  text.WritePlane(y, -2.5);
  std::swap(x, y);
  EXPECT_EQ(x.Reading(), -2.5);
  EXPECT_EQ(x, "-2.500000");
  EXPECT_EQ(y.Reading(), 1.25);
  EXPECT_FALSE(y.empty());
  y = "";
  EXPECT_TRUE(y.empty());
}

}  // namespace
}  // namespace tenkova

