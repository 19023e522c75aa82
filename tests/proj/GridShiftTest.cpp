// The engine's grid shift against PROJ's hgridshift on the same grid: the
// synthetic full-size parameter file, made by the project's generator into
// the build folder, and the NTv2 file the converter writes from it.
//
// Random points over the grid's bounding box, each given to the engine as
// plane X, Y in the zone whose central meridian is nearest. Where the four
// corners of the point's mesh are in the grid, the engine must shift by the
// grid, and its JGD2000 latitude and longitude slots must agree with
// hgridshift applied to its Tokyo slots; elsewhere it must fall back. The
// same comparison is made without the slots' rounding, on the correction
// LookupGridShift gives at the Tokyo position.
//
// The inverse shift is compared too, as a figure only: PROJ inverts the grid
// by iteration, the engine by two fixed lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datum/CalcMain.h"
#include "datum/GridLookup.h"
#include "datum/LoadParameterFile.h"
#include "tests/proj/Largest.h"
#include "tests/proj/ProjReference.h"
#include "tests/proj/SlotReading.h"
#include "tests/proj/ZoneOrigins.h"
#include "tests/support/QuietSink.h"
#include "tools/ParToNtv2.h"

namespace tenkova::test {
namespace {

constexpr double kSecondsPerDegree = 3600;
constexpr double kToleranceSeconds = 1e-5;
constexpr int kGridPoints = 20000;      // points inside the grid to compare
constexpr int kMostDraws = 10 * kGridPoints;  // the grid covers part of its box

// The zone (1 to 13: the main islands' zones) whose central meridian is
// nearest to lon.
int NearestZone(double lon) {
  int best = 0;
  for (int z = 1; z < 13; ++z)
    if (std::abs(kZones[z].lon0 - lon) < std::abs(kZones[best].lon0 - lon)) best = z;
  return best;
}

// The four corners of the mesh holding (lat, lon) are all in the lattice.
bool HasCell(const MeshLattice& lattice, double lat, double lon) {
  const double row = lat * kSecondsPerDegree / 30 - lattice.southRow;
  const double column = lon * kSecondsPerDegree / 45 - lattice.westColumn;
  const int i = static_cast<int>(std::floor(row)), j = static_cast<int>(std::floor(column));
  if (i < 0 || j < 0 || i + 1 >= lattice.rows || j + 1 >= lattice.columns) return false;
  auto at = [&](int r, int c) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(lattice.columns) + static_cast<std::size_t>(c); };
  for (std::size_t k : {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)})
    if (std::isnan(lattice.dB[k])) return false;
  return true;
}

TEST(GridShiftVsHgridshift, ForwardShiftAgreesWithinTenMicroArcSeconds) {
  const std::filesystem::path par = TENKOVA_FULL_GRID;
  ASSERT_TRUE(std::filesystem::exists(par)) << par << " is made by the test proj_make_full_grid";
  const std::filesystem::path gsb = std::filesystem::path(par).replace_extension(".gsb");

  LatticeResult read = ReadMeshLattice(par);
  ASSERT_TRUE(read.ok) << read.message;
  std::string message;
  ASSERT_TRUE(WriteNtv2(read.lattice, gsb, message)) << message;
  const MeshLattice& lattice = read.lattice;

  QuietSink sink;
  CalcMain engine(sink);
  LoadResult load = engine.LoadParameterFile(par);
  ASSERT_TRUE(load.ok) << load.message;
  ParameterFileLoad table = ReadParameterFile(par);
  ASSERT_TRUE(table.table) << table.message;
  ProjReference shift("+proj=hgridshift +grids=" + gsb.string());
  ASSERT_TRUE(shift.Valid()) << shift.Error();

  const double south = lattice.southRow * 30 / kSecondsPerDegree;
  const double north = (lattice.southRow + lattice.rows - 1) * 30 / kSecondsPerDegree;
  const double west = lattice.westColumn * 45 / kSecondsPerDegree;
  const double east = (lattice.westColumn + lattice.columns - 1) * 45 / kSecondsPerDegree;
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> latitude(south, north), longitude(west, east);

  std::vector<std::unique_ptr<ProjReference>> bessel;
  for (int z = 0; z < 13; ++z)
    bessel.push_back(std::make_unique<ProjReference>(ZoneProjection(kZones[z].lat0, kZones[z].lon0, kBessel)));

  int grid = 0, fallback = 0;
  double largestForward = 0, largestLookup = 0, largestInverse = 0;
  for (int n = 0; n < kMostDraws && grid < kGridPoints; ++n) {
    const double lat = latitude(random), lon = longitude(random);
    const int zone = NearestZone(lon);
    engine.SetZoneNumber(static_cast<std::int16_t>(zone + 1));
    Coordinate plane = bessel[static_cast<std::size_t>(zone)]->Forward(lon, lat);
    ASSERT_TRUE(plane.ok);
    ConvertedPoint out = engine.ConvertTokyoToJgd(plane.second, plane.first);
    const EngineSlots& s = engine.Slots();
    const double latT = DmsTextDegrees(s.LatTokyo).value(), lonT = DmsTextDegrees(s.LonTokyo).value();
    const bool inside = HasCell(lattice, latT, lonT);
    SCOPED_TRACE("Tokyo " + s.LatTokyo.Text() + " " + s.LonTokyo.Text());
    ASSERT_EQ(out.method, inside ? ConversionMethod::Grid : ConversionMethod::Fallback);
    if (!inside) {
      ++fallback;
      continue;
    }
    ++grid;
    const double latJ = DmsTextDegrees(s.LatJgd).value(), lonJ = DmsTextDegrees(s.LonJgd).value();
    Coordinate reference = shift.Forward(lonT, latT);
    ASSERT_TRUE(reference.ok);
    const double forward = AngleSeconds(latJ, lonJ, reference.second, reference.first);
    EXPECT_LT(forward, kToleranceSeconds);
    TakeLargest(largestForward, forward);
    const std::optional<GridShift> correction = LookupGridShift(*table.table, latT, lonT);
    ASSERT_TRUE(correction);
    const double lookup = AngleSeconds(latT + correction->dB / kSecondsPerDegree,
                                       lonT + correction->dL / kSecondsPerDegree, reference.second, reference.first);
    EXPECT_LT(lookup, kToleranceSeconds);
    TakeLargest(largestLookup, lookup);

    // The way back from the JGD2000 plane point just found.
    ConvertedPoint back = engine.ConvertJgdToTokyo(out.x, out.y);
    if (back.method != ConversionMethod::Grid) continue;
    const double latJ2 = DmsTextDegrees(s.LatJgd).value(), lonJ2 = DmsTextDegrees(s.LonJgd).value();
    Coordinate inverse = shift.Inverse(lonJ2, latJ2);
    if (!inverse.ok) continue;
    TakeLargest(largestInverse, AngleSeconds(DmsTextDegrees(s.LatTokyo).value(), DmsTextDegrees(s.LonTokyo).value(),
                                             inverse.second, inverse.first));
  }
  EXPECT_EQ(grid, kGridPoints);
  EXPECT_GT(fallback, 0);
  std::printf("grid shift vs hgridshift: %d points by the grid, %d by the fallback\n", grid, fallback);
  std::printf("  forward, slots: largest difference %.2e\"\n", largestForward);
  std::printf("  forward, LookupGridShift: largest difference %.2e\"\n", largestLookup);
  std::printf("  inverse (figure only, PROJ iterates): largest difference %.2e\"\n", largestInverse);
}

}  // namespace
}  // namespace tenkova::test
