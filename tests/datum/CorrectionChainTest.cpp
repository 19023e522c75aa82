#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "datum/CorrectionChain.h"
#include "datum/CorrectionGridFile.h"
#include "datum/GridLookup.h"
#include "tests/datum/CorrectionFiles.h"

namespace tenkova {
namespace {

using test::CorrectionRecord;
using test::MakeCorrections;

constexpr double kNanoSecond = 1e-9;  // seconds of arc

class CorrectionChainTest : public ::testing::Test {
 protected:
  std::shared_ptr<const CorrectionGrid> Grid(const std::vector<CorrectionRecord>& records) {
    std::string name = "grid";  // (one append at a time: GCC 12 warns wrongly on a + b + c here)
    name += std::to_string(++files);
    name += ".par";
    const std::filesystem::path path = folder.path() / name;
    test::WriteText(path, test::CorrectionFileText(records));
    CorrectionGridLoad load = ReadCorrectionGrid(path);
    EXPECT_TRUE(load.grid) << load.message;
    return std::shared_ptr<const CorrectionGrid>(std::move(load.grid));
  }
  test::TempFolder folder;
  int files = 0;
};

double Seconds(double degrees) { return degrees * 3600; }

// The corner values dB 10, 11, 12, 14 at x 0.25, y 0.5 give 11.375, as the
// TKY2JGD interpolation does; dH comes from its own column; a missing corner
// gives no value.
TEST_F(CorrectionChainTest, LookupInterpolatesEachColumnAndNeedsAllFourCorners) {
  const double lat = 4285 / 120.0, lon = 11177 / 80.0;  // south-west corner of 5339-45-57
  const auto grid = Grid({{53394557, {10, -1, 0.5}},
                          {53394558, {11, -2, 1.0}},
                          {53394567, {12, -3, 1.5}},
                          {53394568, {14, -5, 3.0}}});
  Correction c;
  ASSERT_TRUE(grid->Lookup(lat + 0.5 / 120, lon + 0.25 / 80, c));
  // (within the rounding of the point's place in the mesh)
  EXPECT_NEAR(c.dB, 11.375, 1e-10);
  EXPECT_NEAR(c.dL, InterpolateBilinear(-1, -2, -3, -5, 0.25, 0.5), 1e-10);
  EXPECT_NEAR(c.dH, InterpolateBilinear(0.5, 1.0, 1.5, 3.0, 0.25, 0.5), 1e-10);
  ASSERT_TRUE(grid->Lookup(lat, lon, c));
  EXPECT_NEAR(c.dB, 10, 1e-10);
  EXPECT_NEAR(c.dH, 0.5, 1e-10);

  const auto holed = Grid({{53394557, {10, -1, 0.5}}, {53394558, {11, -2, 1.0}}, {53394567, {12, -3, 1.5}}});
  c = {7, 7, 7};
  EXPECT_FALSE(holed->Lookup(lat + 0.5 / 120, lon + 0.25 / 80, c));
  EXPECT_EQ(c.dB, 7);  // untouched
  EXPECT_FALSE(grid->Lookup(46.5, lon, c));
}

// The grids act in the order given, each at the position the one before
// gave: the first moves a point one mesh north, into the only mesh the
// second covers.
TEST_F(CorrectionChainTest, GridsApplyInTheOrderGiven) {
  const double lat = 36, lon = 140;
  const auto north = Grid(MakeCorrections(35.9, 36.1, 139.9, 140.1, [](double, double) {
    return std::vector<double>{30, 0};
  }));
  const auto second = Grid(MakeCorrections(36 + 1 / 120.0, 36 + 3 / 120.0, 139.9, 140.1, [](double, double) {
    return std::vector<double>{0, 1, 0.25};
  }));
  const double start = lat + 0.25 / 120;  // a quarter mesh north of 36 N

  CorrectionSteps steps;
  double la = start, lo = lon;
  EXPECT_TRUE(CorrectionChain({north, second}).Apply(la, lo, steps));
  EXPECT_NEAR(Seconds(la - start), 30, 1e-9);
  EXPECT_NEAR(Seconds(lo - lon), 1, 1e-9);
  EXPECT_EQ(steps.reached, 0b11);
  EXPECT_EQ(steps.corrected, 0b11);
  EXPECT_TRUE(steps.heightCorrected);
  EXPECT_EQ(steps.heightShift, 0.25);

  steps = {};
  la = start, lo = lon;
  EXPECT_TRUE(CorrectionChain({second, north}).Apply(la, lo, steps));
  EXPECT_NEAR(Seconds(la - start), 30, 1e-9);
  EXPECT_NEAR(Seconds(lo - lon), 0, 1e-9);
  EXPECT_EQ(steps.reached, 0b11);
  EXPECT_EQ(steps.corrected, 0b10);  // the second grid, first now, had no value there
  EXPECT_FALSE(steps.heightCorrected);
}

TEST_F(CorrectionChainTest, PointOutsideEveryGridPassesUnchanged) {
  const auto grid = Grid(MakeCorrections(36, 36.2, 140, 140.2, test::QuakeField));
  const CorrectionChain chain({grid, grid});
  for (const bool forward : {true, false}) {
    CorrectionSteps steps;
    double lat = 35.5, lon = 140.1;
    bool moved = true;
    if (forward) {
      moved = chain.Apply(lat, lon, steps);
    } else {
      EXPECT_TRUE(chain.Remove(lat, lon, steps, moved));
    }
    EXPECT_FALSE(moved);
    EXPECT_EQ(lat, 35.5);
    EXPECT_EQ(lon, 140.1);
    EXPECT_EQ(steps.reached, 0b11);
    EXPECT_EQ(steps.corrected, 0);
    EXPECT_EQ(steps.failed, -1);
    EXPECT_FALSE(steps.heightCorrected);
  }
}

// Removing the corrections gives back the start to well below the slots'
// 1e-5": the iteration stops below 1e-9" per grid.
TEST_F(CorrectionChainTest, RemoveUndoesApply) {
  const auto quake = Grid(MakeCorrections(35.9, 36.4, 139.9, 140.4, test::QuakeField));
  const auto heights = Grid(MakeCorrections(35.9, 36.4, 139.9, 140.4, [](double lat, double lon) {
    return std::vector<double>{0.2 * std::sin(lat * 40) + 0.1 * std::cos(lon * 30)};
  }));
  const CorrectionChain chain({quake, heights, quake});
  double worst = 0, worstHeight = 0;
  for (double lat = 36.0; lat < 36.3; lat += 0.0137) {
    for (double lon = 140.0; lon < 140.3; lon += 0.0191) {
      CorrectionSteps there, back;
      double la = lat, lo = lon;
      ASSERT_TRUE(chain.Apply(la, lo, there));
      EXPECT_EQ(there.corrected, 0b111);
      bool moved = false;
      ASSERT_TRUE(chain.Remove(la, lo, back, moved));
      EXPECT_TRUE(moved);
      EXPECT_EQ(back.corrected, 0b111);
      worst = std::max({worst, std::fabs(Seconds(la - lat)), std::fabs(Seconds(lo - lon))});
      worstHeight = std::max(worstHeight, std::fabs(there.heightShift + back.heightShift));
    }
  }
  EXPECT_LT(worst, 10 * kNanoSecond);
  EXPECT_LT(worstHeight, 1e-9);
}

// A single grid's inverse, on its own: the result, corrected again, is the
// point within the tolerance.
TEST_F(CorrectionChainTest, InverseOfOneGridSettlesBelowTheTolerance) {
  const auto grid = Grid(MakeCorrections(35.9, 36.4, 139.9, 140.4, test::QuakeField));
  const double latAfter = 36.123456789, lonAfter = 140.2345678;
  double lat = 0, lon = 0, dH = 0;
  ASSERT_EQ(InvertCorrection(*grid, latAfter, lonAfter, lat, lon, dH), InverseOutcome::Corrected);
  Correction c;
  ASSERT_TRUE(grid->Lookup(lat, lon, c));
  EXPECT_LT(std::fabs(Seconds(c.dB / 3600 + lat - latAfter)), 2 * kNanoSecond);
  EXPECT_LT(std::fabs(Seconds(c.dL / 3600 + lon - lonAfter)), 2 * kNanoSecond);
  EXPECT_NEAR(dH, c.dH, 1e-9);
}

// A grid whose correction changes faster than the mesh is wide (+-40" from
// one mesh to the next, 30" apart) never settles: the point fails, and the
// grids before it are not reached.
TEST_F(CorrectionChainTest, InverseThatDoesNotSettleFails) {
  const auto wild = Grid(MakeCorrections(35.9, 36.4, 139.9, 140.4, [](double lat, double) {
    const int row = static_cast<int>(std::lround(lat * 120));
    return std::vector<double>{row % 2 == 0 ? 40.0 : -40.0, 0};
  }));
  const auto calm = Grid(MakeCorrections(35.9, 36.4, 139.9, 140.4, test::QuakeField));
  double lat = 0, lon = 0, dH = 0;
  EXPECT_EQ(InvertCorrection(*wild, 36.1 + 0.3 / 120, 140.1, lat, lon, dH), InverseOutcome::Failed);

  CorrectionSteps steps;
  double la = 36.1 + 0.3 / 120, lo = 140.1;
  bool moved = false;
  EXPECT_FALSE(CorrectionChain({calm, wild, calm}).Remove(la, lo, steps, moved));
  EXPECT_EQ(steps.failed, 1);
  EXPECT_EQ(steps.reached, 0b110);
  EXPECT_EQ(steps.corrected, 0b100);
}

// The iteration stepping into a hole of the grid fails as well; at the edge
// of the grid a point whose corrected position is outside passes through.
TEST_F(CorrectionChainTest, InverseIntoAHoleFails) {
  // dB 20": the position before lies 20" south of the position after.
  const auto grid = Grid(MakeCorrections(
      35.9, 36.4, 139.9, 140.4, [](double, double) { return std::vector<double>{20, 0}; },
      [](double lat, double) { return std::fabs(lat - (36 + 5 / 120.0)) < 1e-9; }));
  double lat = 0, lon = 0, dH = 0;
  // After-position in the mesh two rows above the hole's row, before-position in the mesh below it.
  const double after = 36 + 6.2 / 120;
  EXPECT_EQ(InvertCorrection(*grid, after, 140.1, lat, lon, dH), InverseOutcome::Failed);
  EXPECT_EQ(InvertCorrection(*grid, 36 + 7.8 / 120, 140.1, lat, lon, dH), InverseOutcome::Corrected);
  EXPECT_NEAR(Seconds(36 + 7.8 / 120 - lat), 20, 1e-9);
  EXPECT_EQ(InvertCorrection(*grid, 36.45, 140.1, lat, lon, dH), InverseOutcome::Outside);
  EXPECT_EQ(lat, 36.45);
}

}  // namespace
}  // namespace tenkova
