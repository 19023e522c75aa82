// The datum shifts on grids made for each case, with uniform corrections:
// the expected latitudes and longitudes are the source plus (or minus) the
// correction, by construction; where the grid has no value, the
// three-parameter fallback's own result.

#include <gtest/gtest.h>

#include "datum/DatumShift.h"
#include "datum/GridLookup.h"
#include "datum/ThreeParamShift.h"
#include "tests/datum/TestGrid.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::GridRecord;
using test::RecordingSink;

GridRecord Uniform(double, double) { return {0, 11.5, -11.75}; }

// GoogleTest builds this fixture anew for each test, so slots and messages start out empty; loops
// inside a test have to clear the messages themselves.
class DatumShiftTest : public ::testing::Test {
 protected:
  DatumShiftTest() { ellipsoids.Define(); }
  // The context uses the fixture's own sink, which is why a test can read the messages after the
  // shift returns.
  ShiftContext Context(const GridParameterTable& grid) { return {grid, ellipsoids, text, sink}; }

  EllipsoidTable ellipsoids;
  SlotText text;
  RecordingSink sink;
  EngineSlots slots;
};

TEST_F(DatumShiftTest, ForwardAddsTheGridCorrection) {
  const GridParameterTable grid = test::MakeTable(test::MakeGrid(35.45, 35.55, 139.70, 139.80, Uniform));
  // Texts are a sign place, degrees, minutes and seconds run together: 35 deg 30' 00" + 11.5"
  // gives 353011.5, and 139 deg 45' 00" - 11.75" gives 139 deg 44' 48.25".
  slots.LatTokyo = " 353000.00000";
  slots.LonTokyo = " 1394500.00000";
  const ShiftOutcome outcome = ShiftTokyoToJgd(slots, Context(grid));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.method, ConversionMethod::Grid);
  EXPECT_EQ(slots.LatJgd, " 353011.50000");
  EXPECT_EQ(slots.LonJgd, " 1394448.25000");
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DatumShiftTest, InverseSubtractsTheCorrectionFoundInTwoLookups) {
  const GridParameterTable grid = test::MakeTable(test::MakeGrid(35.45, 35.55, 139.70, 139.80, Uniform));
  // These are the forward test's results. The first lookup lies 12" east, at 139 deg 45' 00.25",
  // and finds dL = -11.75"; the second uses that value and lands on 139 deg 45' 00".
  slots.LatJgd = " 353011.50000";
  slots.LonJgd = " 1394448.25000";
  const ShiftOutcome outcome = ShiftJgdToTokyo(slots, Context(grid));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.method, ConversionMethod::Grid);
  EXPECT_EQ(slots.LatTokyo, " 353000.00000");
  EXPECT_EQ(slots.LonTokyo, " 1394500.00000");
}

// A JGD2000 point 6" west of the grid's west edge with dL = +30": the first
// estimate (12" east) lies in the grid, the second (30" west) does not.
TEST_F(DatumShiftTest, InverseFailsWhenTheSecondLookupFindsNothing) {
  const GridParameterTable grid = test::MakeTable(
      test::MakeGrid(35.45, 35.55, 139.75, 139.80, [](double, double) { return GridRecord{0, 11.5, 30}; }));
  slots.LatJgd = " 353011.50000";
  slots.LonJgd = " 1394454.00000";
  // Filled beforehand so that the failure mark is seen to replace old plane coordinates as well as
  // the latitude and longitude.
  slots.XTokyo = "1";
  slots.YTokyo = "2";
  const ShiftOutcome outcome = ShiftJgdToTokyo(slots, Context(grid));
  EXPECT_FALSE(outcome.succeeded);
  // A value missing only at the second lookup is a failure; the three-parameter fallback is taken
  // when the first lookup finds nothing, as the next test shows.
  EXPECT_EQ(outcome.method, ConversionMethod::Failed);
  EXPECT_EQ(slots.LatTokyo, "-9999.");
  EXPECT_EQ(slots.LonTokyo, "-9999.");
  EXPECT_EQ(slots.XTokyo, "-9999.");
  EXPECT_EQ(slots.YTokyo, "-9999.");
}

TEST_F(DatumShiftTest, InverseFallsBackWhenTheFirstEstimateHasNoValue) {
  // A table without rows makes the first lookup fail at any point.
  const GridParameterTable empty = test::MakeTable({});
  slots.LatJgd = " 470000.00000";
  slots.LonJgd = " 1400000.00000";
  const ShiftOutcome outcome = ShiftJgdToTokyo(slots, Context(empty));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.method, ConversionMethod::Fallback);
  ASSERT_EQ(sink.messages.size(), 1u);
  // Latitude 47 warns but does not stop the conversion. Trailing zeros of the seconds are dropped
  // while the point stays, hence "00.".
  EXPECT_EQ(sink.messages[0].text, "入力された緯度 47度00分00.秒は日本の領土外です。");
  const LatLon tokyo = ThreeParamJgdToTokyo(47, 140, ellipsoids[DatumIndex::Tokyo], ellipsoids[DatumIndex::Jgd2000]);
  Slot lat, lon;
  // The expected values go through the same WriteDms pattern as the slots, so the texts can be
  // compared exactly, rounding included.
  text.WriteDms(lat, tokyo.lat, DegreePattern::HashZero);
  text.WriteDms(lon, tokyo.lon, DegreePattern::HashZero);
  EXPECT_EQ(slots.LatTokyo, lat);
  EXPECT_EQ(slots.LonTokyo, lon);
}

// The territory test looks at whole degrees: 46 deg 30' counts as 46 and passes, 154 deg 59' as
// 154 and passes, while 155 deg 00' warns. A warning leaves the result alone, and with an empty
// table each case ends in the fallback, warned or not.
TEST_F(DatumShiftTest, TerritoryWarningsAndFallback) {
  struct Case {
    const char* name;
    const char* lat;
    const char* lon;
    std::vector<std::string> warnings;
  } cases[] = {
      {"latitude 19 deg 30 min", " 193000.00000", " 1394500.00000",
       {"入力された緯度 19度30分00.秒は日本の領土外です。"}},
      {"negative latitude", "-353000.00000", " 1394500.00000", {"入力された緯度 -35度30分00.秒は日本の領土外です。"}},
      {"46 deg 30 min passes the whole-degree test", " 463000.00000", " 1394500.00000", {}},
      {"154 deg 59 min passes", " 353000.00000", " 1545900.00000", {}},
      {"155 deg warns", " 353000.00000", " 1550000.00000", {"入力された経度 155度00分00.秒は日本の領土外です。"}},
      {"seconds with decimals", " 193012.34500", " 1394500.00000",
       {"入力された緯度 19度30分12.345秒は日本の領土外です。"}},
      {"both, latitude first", " 190000.00000", " 1190000.00000",
       {"入力された緯度 19度00分00.秒は日本の領土外です。", "入力された経度 119度00分00.秒は日本の領土外です。"}},
  };
  const GridParameterTable empty = test::MakeTable({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.messages.clear();
    slots.LatTokyo = c.lat;
    slots.LonTokyo = c.lon;
    const ShiftOutcome outcome = ShiftTokyoToJgd(slots, Context(empty));
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.method, ConversionMethod::Fallback);
    // Must be an ASSERT: with fewer messages than expected, the loop below would index past the
    // end.
    ASSERT_EQ(sink.messages.size(), c.warnings.size());
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      EXPECT_EQ(sink.messages[i].caption, "TKY2JGD");
      EXPECT_EQ(sink.messages[i].icon, MessageIcon::Exclamation);
      EXPECT_EQ(sink.messages[i].text, c.warnings[i]);
    }
  }
}

TEST_F(DatumShiftTest, EmptyInputShowsTheMessageAndWritesNothing) {
  const GridParameterTable empty = test::MakeTable({});
  struct Case {
    const char* lat;
    const char* lon;
  } cases[] = {{" 353000.00000", ""}, {"", " 1394500.00000"}};
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      sink.messages.clear();
      EngineSlots s;
      // Source and target slots get the same text, so one case serves both directions.
      s.LatTokyo = s.LatJgd = c.lat;
      s.LonTokyo = s.LonJgd = c.lon;
      // A copy from before the call; a result or failure mark written to any of the four slots
      // compared below would differ from it.
      const EngineSlots before = s;
      const ShiftOutcome outcome = forward ? ShiftTokyoToJgd(s, Context(empty)) : ShiftJgdToTokyo(s, Context(empty));
      EXPECT_FALSE(outcome.succeeded);
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, "Tenkova");
      EXPECT_EQ(sink.messages[0].icon, MessageIcon::None);
      EXPECT_EQ(sink.messages[0].text, "入力値がないので変換できません。緯度，経度を入力して下さい。");
      EXPECT_EQ(s.LatJgd, before.LatJgd);
      EXPECT_EQ(s.LonJgd, before.LonJgd);
      EXPECT_EQ(s.LatTokyo, before.LatTokyo);
      EXPECT_EQ(s.LonTokyo, before.LonTokyo);
    }
  }
}

}  // namespace
}  // namespace tenkova
