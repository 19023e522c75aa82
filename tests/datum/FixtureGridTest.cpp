// The committed fixture grid: corners of 35.6N..35.8N, 139.6E..139.9E
// (tenkova-makegrid --seed 3 --area 35.6 35.8 139.6 139.9 --hole-at 35.7
// 139.75 --hole-size 3), with a hole of 3 x 3 corners at 35.7N 139.75E.

#include <gtest/gtest.h>

#include <cmath>

#include "common/NumberText.h"
#include "datum/CalcMain.h"
#include "datum/EllipsoidTable.h"
#include "datum/GridLookup.h"
#include "datum/LoadParameterFile.h"
#include "projection/LatLon2XY.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(TENKOVA_FIXTURES) / "datum" / "kanto-hole.par";

// Plane X, Y in zone IX of a latitude and longitude (degrees) on one datum.
ConvertedPoint Plane(DatumIndex datum, double lat, double lon) {
  EllipsoidTable e;
  e.Define();
  const SlotText text;
  Slot latText, lonText, x, y;
  text.WriteDms(latText, lat, DegreePattern::HashZero);
  text.WriteDms(lonText, lon, DegreePattern::HashZero);
  LatLon2XY(e[datum], 9, latText, lonText, x, y, text);
  return {*ParseNumber(x), *ParseNumber(y), ConversionMethod::Grid};
}

TEST(FixtureGrid, MethodsInsideInTheHoleAndAtTheEdge) {
  const ParameterFileLoad load = ReadParameterFile(kFixture);
  ASSERT_TRUE(load.table) << load.message;
  ASSERT_EQ(load.table->RowCount(), 25 * 25 - 9);

  test::RecordingSink sink;
  CalcMain engine(sink);
  ASSERT_TRUE(engine.LoadParameterFile(kFixture).ok);
  engine.SetZoneNumber(9);

  // Inside, away from the hole.
  const ConvertedPoint inside = Plane(DatumIndex::Tokyo, 35.65, 139.65);
  EXPECT_EQ(engine.ConvertTokyoToJgd(inside.x, inside.y).method, ConversionMethod::Grid);
  // In the mesh whose south-west corner is the hole's middle corner.
  const ConvertedPoint hole = Plane(DatumIndex::Tokyo, 35.7 + 1.5 / 120, 139.75 + 1.5 / 80);
  EXPECT_EQ(engine.ConvertTokyoToJgd(hole.x, hole.y).method, ConversionMethod::Fallback);
  // Outside the grid.
  const ConvertedPoint outside = Plane(DatumIndex::Tokyo, 35.9, 139.65);
  EXPECT_EQ(engine.ConvertTokyoToJgd(outside.x, outside.y).method, ConversionMethod::Fallback);

  // The inverse shift's second lookup lies |dL| east of the JGD2000 point,
  // the first 12" east. Where |dL| > 12" a point between them and the grid's
  // east edge fails; where |dL| < 12" one between them and the west edge.
  const double lat = 35.7;
  const std::optional<GridShift> firstLookup = LookupGridShift(*load.table, lat - 12.0 / 3600, 139.9 - 0.5 / 3600);
  ASSERT_TRUE(firstLookup);
  const double dL = firstLookup->dL;
  ASSERT_GT(std::fabs(std::fabs(dL) - 12), 0.2) << "the fixture's field leaves no room for the failure";
  const double edge = std::fabs(dL) > 12 ? 139.9 : 139.6;
  const double lonJ = edge - (12 + std::fabs(dL)) / 2 / 3600;
  const ConvertedPoint failing = Plane(DatumIndex::Jgd2000, lat, lonJ);
  const ConvertedPoint failed = engine.ConvertJgdToTokyo(failing.x, failing.y);
  EXPECT_EQ(failed.method, ConversionMethod::Failed);
  EXPECT_EQ(failed.x, -9999);
  EXPECT_EQ(failed.y, -9999);
  // A little further in, both lookups find values.
  const double inward = std::fabs(dL) > 12 ? -20.0 / 3600 : 20.0 / 3600;
  const ConvertedPoint fine = Plane(DatumIndex::Jgd2000, lat, lonJ + inward);
  EXPECT_EQ(engine.ConvertJgdToTokyo(fine.x, fine.y).method, ConversionMethod::Grid);
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace tenkova
