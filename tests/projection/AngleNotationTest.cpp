// The angle notation: packed degree-minute-second numbers and their slot
// texts, worked out by hand from the notation's rules (the carry of seconds
// that would show as 60, the empty degree piece of "###", the sign text).

#include <gtest/gtest.h>

#include <cmath>

#include "projection/AngleNotation.h"
#include "projection/SlotText.h"

namespace tenkova {
namespace {

// Packed angles, decimal degrees and slot texts are converted into one another and compared with
// tables of hand-worked values. Dms2Deg splits a packed number into sign, parts and decimal
// degrees, Deg2Dms goes the other way and settles the seconds' carry, and SlotText writes and
// reads the same notation as text. The tests share no state and can run in any order.
TEST(Dms2Deg, ReadsPackedAngles) {
  struct Case {
    const char* name;
    // Degrees times 10000 plus minutes times 100 plus seconds: 353000 is 35 degrees 30 minutes.
    double packed;
    int sign;
    double degrees, minutes, seconds;
    double decimal, tolerance;
  } cases[] = {
      {"thirty minutes is not 29'99.99", 353000, 1, 35, 30, 0, 35.5, 3e-13},
      {"negative seconds only", -12.345, -1, 0, 0, 12.345, -0.00342916666694, 1e-13},
      {"minute digits above 59 at face value", 357000, 1, 35, 70, 0, 36.0 + 1.0 / 6, 1e-12},
      {"zero has sign zero", 0, 0, 0, 0, 0, 0, 0},
      {"negative zero has sign zero", -0.0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DmsParts p = Dms2Deg(c.packed);
    EXPECT_EQ(p.sign, c.sign);
    EXPECT_EQ(p.degrees, c.degrees);
    EXPECT_EQ(p.minutes, c.minutes);
    EXPECT_NEAR(p.seconds, c.seconds, 1e-8);
    // The zero cases have tolerance 0, so a zero angle must come back as exactly 0, without the
    // small excess other angles may carry.
    EXPECT_NEAR(p.degreesDecimal, c.decimal, c.tolerance);
  }
}

TEST(Dms2Deg, ZoneOneOriginCarriesTheNudge) {
  // Compared exactly because the excess over 33 is only about 2.8e-13 degrees, which the 3e-13
  // tolerance used for 35.5 above would hide.
  EXPECT_EQ(Dms2Deg(330000).degreesDecimal, 33.00000000000028);
}

TEST(Deg2Dms, SplitsAndCarries) {
  struct Case {
    const char* name;
    double degrees;
    bool negative;
    double d, m, s, sTolerance;
  } cases[] = {
      {"half degree", 35.5, false, 35, 30, 0.000000036, 1e-9},
      {"just below a full degree, no carry", 35.99999999, false, 35, 59, 59.99996404, 1e-7},
      {"seconds carry into minutes and degrees", 35.999999999, false, 36, 0, 0, 0},
      {"negative small angle", -0.0034291666, true, 0, 0, 12.3449998, 1e-6},
      {"zero", 0, false, 0, 0, 0, 1e-7},
      {"degrees are not carried past 359", 359.9999999999, false, 360, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DegParts p = Deg2Dms(c.degrees);
    // With zero degrees and minutes the sign can't be read from the parts, so it is checked as a
    // flag and the parts as magnitudes.
    EXPECT_EQ(p.negative, c.negative);
    EXPECT_EQ(p.degrees, c.d);
    EXPECT_EQ(p.minutes, c.m);
    // The expected seconds include a small offset: 35.5 degrees gives 3.6e-8 seconds, which is
    // 1e-11 degrees times 3600.
    EXPECT_NEAR(p.seconds, c.s, c.sTolerance);
  }
}

TEST(DmsText, ComposesSlotTexts) {
  const SlotText text;
  struct Case {
    const char* name;
    double degrees;
    DegreePattern pattern;
    const char* expected;
  } cases[] = {
      {"half degree", 35.5, DegreePattern::Hashes, " 353000.00000"},
      {"no carry at 59.99996", 35.99999999, DegreePattern::Hashes, " 355959.99996"},
      {"carry to the next degree", 35.999999999, DegreePattern::Hashes, " 360000.00000"},
      {"zero with ###", 0, DegreePattern::Hashes, " 0000.00000"},
      {"zero with #0", 0, DegreePattern::HashZero, " 00000.00000"},
      {"negative, empty degree piece", -0.0034291666, DegreePattern::Hashes, "-0012.34500"},
      {"three-digit degrees with #0", 139.5, DegreePattern::HashZero, " 1393000.00000"},
      // 59.999994 s shows as 59.99999: not carried.
      {"59.99999 is not carried", 35 + 59.0 / 60 + 59.999994 / 3600, DegreePattern::Hashes, " 355959.99999"},
      // 59.999996 s shows as 60.00000: carried, seconds read 00.00000.
      {"60.00000 is carried", 35 + 58.0 / 60 + 59.999996 / 3600, DegreePattern::Hashes, " 355900.00000"},
      {"carry through 60 minutes", 35 + 59.0 / 60 + 59.999996 / 3600, DegreePattern::Hashes, " 360000.00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old contents show that the write replaces the text instead of appending to it.
    Slot slot = "old";
    text.WriteDms(slot, c.degrees, c.pattern);
    EXPECT_EQ(slot, c.expected);
  }
}

TEST(DmsText, ReadsBackThroughDms2Deg) {
  struct Case {
    const char* slot;
    double decimal;
  } cases[] = {
      {" 353000.00000", 35.5},
      {"-0012.34500", -0.00342916666694},
      {" 1394448.25000", 139 + 44.0 / 60 + 48.25 / 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const auto parts = SlotText::ReadDms(c.slot);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(parts.has_value());
    EXPECT_NEAR(parts->degreesDecimal, c.decimal, 1e-12);
  }
  // Text that is empty or not a number gives no value, not a zero angle.
  EXPECT_FALSE(SlotText::ReadDms("").has_value());
  EXPECT_FALSE(SlotText::ReadDms("-9999x").has_value());
}

}  // namespace
}  // namespace tenkova
