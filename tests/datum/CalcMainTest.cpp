// The engine's two pipelines on small grids made for each test: the expected
// values come from the stages themselves (a JGD2000 point projected with
// LatLon2XY, shifted by the grid's uniform correction) and from round
// trips; the independent reference and PROJ check the same pipelines on
// random points (tests/reference, tests/proj).

#include <gtest/gtest.h>

#include <cmath>

#include "common/NumberText.h"
#include "datum/CalcMain.h"
#include "datum/EllipsoidTable.h"
#include "projection/LatLon2XY.h"
#include "tests/datum/TestGrid.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::GridRecord;
using test::RecordingSink;
using test::TempFolder;

// Plane X, Y in zone IX of a JGD2000 latitude and longitude (DmsText).
ConvertedPoint JgdPlane(const char* lat, const char* lon) {
  EllipsoidTable e;
  e.Define();
  Slot x, y;
  const SlotText text;
  LatLon2XY(e[DatumIndex::Jgd2000], 9, lat, lon, x, y, text);
  return {*ParseNumber(x), *ParseNumber(y), ConversionMethod::Grid};
}

class CalcMainTest : public ::testing::Test {
 protected:
  void Load(const std::vector<GridRecord>& records) {
    const auto path = folder.path() / "grid.par";
    test::WriteParameterFile(path, records);
    const LoadResult result = engine.LoadParameterFile(path);
    ASSERT_TRUE(result.ok) << result.message;
    engine.SetZoneNumber(9);
  }

  TempFolder folder;
  RecordingSink sink;
  CalcMain engine{sink};
};

// Grid 35.5N..36.5N, 139.5E..140.5E; west edge at 139.5E, dB 11.5", dL -11".
std::vector<GridRecord> UniformGrid() {
  return test::MakeGrid(35.5, 36.5, 139.5, 140.5, [](double, double) { return GridRecord{0, 11.5, -11}; });
}

TEST_F(CalcMainTest, MethodOfEachPoint) {
  Load(UniformGrid());
  struct Case {
    const char* name;
    bool forward;
    ConvertedPoint input;
    ConversionMethod method;
  } cases[] = {
      {"forward inside the grid", true, {10000, 20000}, ConversionMethod::Grid},
      {"forward outside the grid", true, {-150000, 20000}, ConversionMethod::Fallback},
      {"inverse inside the grid", false, {10000, 20000}, ConversionMethod::Grid},
      {"inverse far outside", false, {-150000, 20000}, ConversionMethod::Fallback},
      // 5" west of the east edge: the first estimate (12" east) is outside.
      {"inverse first estimate outside", false, JgdPlane(" 360000.00000", " 1402955.00000"),
       ConversionMethod::Fallback},
      // 11.5" west of the west edge: the first estimate (12" east) is inside,
      // the second (11" east) is not.
      {"inverse second lookup outside", false, JgdPlane(" 360000.00000", " 1392948.50000"),
       ConversionMethod::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertedPoint p =
        c.forward ? engine.ConvertTokyoToJgd(c.input.x, c.input.y) : engine.ConvertJgdToTokyo(c.input.x, c.input.y);
    EXPECT_EQ(p.method, c.method);
    if (c.method == ConversionMethod::Failed) {
      EXPECT_EQ(p.x, -9999);
      EXPECT_EQ(p.y, -9999);
      EXPECT_EQ(engine.Slots().XTokyo, "-9999.");
      EXPECT_EQ(engine.Slots().LatTokyo, "-9999.");
    } else {
      EXPECT_GT(std::hypot(p.x - c.input.x, p.y - c.input.y), 100);
      EXPECT_LT(std::hypot(p.x - c.input.x, p.y - c.input.y), 1000);
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

// Knowing the method changes nothing: the bound conversions give the same
// numbers as the engine's own calls, point for point.
TEST_F(CalcMainTest, BoundConversionsGiveTheSameResults) {
  Load(UniformGrid());
  const PointConversion forward = engine.TokyoToJgd();
  const PointConversion inverse = engine.JgdToTokyo();
  for (double x : {-150000.0, 0.0, 12345.678}) {
    const ConvertedPoint a = forward(x, 1000);
    const ConvertedPoint b = engine.ConvertTokyoToJgd(x, 1000);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    const ConvertedPoint c = inverse(x, 1000);
    const ConvertedPoint d = engine.ConvertJgdToTokyo(x, 1000);
    EXPECT_EQ(c.x, d.x);
    EXPECT_EQ(c.y, d.y);
  }
}

TEST_F(CalcMainTest, InputsHaveFifteenDigitsAndResultsSix) {
  Load(UniformGrid());
  const ConvertedPoint p = engine.ConvertTokyoToJgd(-12345.678901234567, 22694.98);
  EXPECT_EQ(engine.Slots().XTokyo, "-12345.6789012346");
  EXPECT_EQ(engine.Slots().YTokyo, "22694.98");
  const std::string& x = engine.Slots().XJgd.Text();
  ASSERT_NE(x.find('.'), std::string::npos);
  EXPECT_EQ(x.size() - x.find('.') - 1, 6u);
  EXPECT_EQ(p.x, *ParseNumber(x));
  EXPECT_EQ(p.y, *ParseNumber(engine.Slots().YJgd));
}

// Forward then inverse on a smooth grid returns the start within 1 mm,
// away from the grid's edge; and the other way round.
TEST_F(CalcMainTest, RoundTripsThroughBothPipelines) {
  Load(test::MakeGrid(35.5, 36.5, 139.3, 140.4, test::SmoothField));
  double worst = 0;
  for (double x = -40000; x <= 40000; x += 4000) {
    for (double y = -30000; y <= 40000; y += 3500) {
      const ConvertedPoint jgd = engine.ConvertTokyoToJgd(x, y);
      ASSERT_EQ(jgd.method, ConversionMethod::Grid) << x << "," << y;
      const ConvertedPoint back = engine.ConvertJgdToTokyo(jgd.x, jgd.y);
      ASSERT_EQ(back.method, ConversionMethod::Grid) << x << "," << y;
      worst = std::max(worst, std::hypot(back.x - x, back.y - y));
      const ConvertedPoint tokyo = engine.ConvertJgdToTokyo(x, y);
      const ConvertedPoint again = engine.ConvertTokyoToJgd(tokyo.x, tokyo.y);
      worst = std::max(worst, std::hypot(again.x - x, again.y - y));
    }
  }
  EXPECT_LT(worst, 0.001);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(CalcMainTest, FallbackRoundTripsToo) {
  Load({{53394597, 1, 2}});
  const ConvertedPoint jgd = engine.ConvertTokyoToJgd(-150000, 20000);
  ASSERT_EQ(jgd.method, ConversionMethod::Fallback);
  const ConvertedPoint back = engine.ConvertJgdToTokyo(jgd.x, jgd.y);
  ASSERT_EQ(back.method, ConversionMethod::Fallback);
  EXPECT_LT(std::hypot(back.x + 150000, back.y - 20000), 0.001);
}

TEST_F(CalcMainTest, AbsurdInputFailsWithoutANonFiniteResult) {
  Load(UniformGrid());
  const ConvertedPoint p = engine.ConvertTokyoToJgd(0, 1e300);
  EXPECT_EQ(p.method, ConversionMethod::Failed);
  EXPECT_EQ(p.x, -9999);
  EXPECT_EQ(p.y, -9999);
  EXPECT_EQ(engine.Slots().XJgd, "-9999.");
}

}  // namespace
}  // namespace tenkova

namespace tenkova {
namespace {

// An engine made from a loaded one converts as the source does, keeps its
// own slots, and keeps the grid it was made with when the source loads
// another file.
TEST_F(CalcMainTest, EngineMadeFromAnotherSharesItsGridAndKeepsItsOwnSlots) {
  Load(UniformGrid());
  RecordingSink copySink;
  CalcMain copy(copySink, engine);
  EXPECT_EQ(copy.ZoneNumber(), 9);

  const ConvertedPoint inside = engine.ConvertTokyoToJgd(10000, 20000);
  const EngineSlots sourceSlots = engine.Slots();
  const ConvertedPoint copied = copy.ConvertTokyoToJgd(10000, 20000);
  EXPECT_EQ(copied.x, inside.x);
  EXPECT_EQ(copied.y, inside.y);
  EXPECT_EQ(copied.method, ConversionMethod::Grid);
  EXPECT_EQ(copy.Slots().LatJgd, sourceSlots.LatJgd);
  EXPECT_EQ(copy.Slots().YJgd, sourceSlots.YJgd);
  const ConvertedPoint back = copy.ConvertJgdToTokyo(inside.x, inside.y);
  EXPECT_EQ(back.method, ConversionMethod::Grid);
  EXPECT_EQ(engine.Slots().XTokyo, sourceSlots.XTokyo);  // the source's slots untouched

  // The source now loads a grid 1 degree further north: the point is outside it.
  Load(test::MakeGrid(36.5, 37.5, 139.5, 140.5, [](double, double) { return GridRecord{0, 11.5, -11}; }));
  EXPECT_EQ(engine.ConvertTokyoToJgd(10000, 20000).method, ConversionMethod::Fallback);
  const ConvertedPoint kept = copy.ConvertTokyoToJgd(10000, 20000);
  EXPECT_EQ(kept.method, ConversionMethod::Grid);
  EXPECT_EQ(kept.x, inside.x);
  EXPECT_EQ(kept.y, inside.y);
  EXPECT_TRUE(copySink.messages.empty());
}

// A grid loaded over one already used gives its own values at once (the
// values by mesh go with the grid they were copied from).
TEST_F(CalcMainTest, ReloadedGridGivesItsOwnValues) {
  Load(UniformGrid());
  const ConvertedPoint first = engine.ConvertTokyoToJgd(10000, 20000);
  Load(test::MakeGrid(35.5, 36.5, 139.5, 140.5, [](double, double) { return GridRecord{0, 20.25, -3}; }));
  const ConvertedPoint second = engine.ConvertTokyoToJgd(10000, 20000);
  RecordingSink freshSink;
  CalcMain fresh(freshSink);
  ASSERT_TRUE(fresh.LoadParameterFile(folder.path() / "grid.par").ok);
  fresh.SetZoneNumber(9);
  const ConvertedPoint expected = fresh.ConvertTokyoToJgd(10000, 20000);
  EXPECT_EQ(second.method, ConversionMethod::Grid);
  EXPECT_NE(second.x, first.x);
  EXPECT_EQ(second.x, expected.x);
  EXPECT_EQ(second.y, expected.y);
}

}  // namespace
}  // namespace tenkova
