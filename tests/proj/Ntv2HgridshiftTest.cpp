// The NTv2 file the converter writes, read by PROJ's hgridshift: the shifts
// at nodes and inside cells are the parameter file's, with their signs; a
// cell with a missing mesh gives no shift.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/proj/ProjReference.h"
#include "tests/support/ScratchFolder.h"
#include "tools/ParToNtv2.h"

namespace tenkova::test {
namespace {

const std::filesystem::path kSmallGrid = std::filesystem::path(TENKOVA_FIXTURES) / "proj" / "small.par";

// Seconds of arc to degrees and back.
constexpr double kSecondsPerDegree = 3600;
// float32 holds the corrections to about 5e-7 seconds of arc.
constexpr double kToleranceSeconds = 1e-6;

TEST(Ntv2Hgridshift, GivesTheParameterFileShiftsWithTheirSigns) {
  ScratchFolder temp;
  const std::filesystem::path gsb = temp / "small.gsb";
  LatticeResult read = ReadMeshLattice(kSmallGrid);
  ASSERT_TRUE(read.ok) << read.message;
  std::string message;
  ASSERT_TRUE(WriteNtv2(read.lattice, gsb, message)) << message;
  ProjReference shift("+proj=hgridshift +grids=" + gsb.string());
  ASSERT_TRUE(shift.Valid()) << shift.Error();

  // Points as (north, east) steps of 30" and 45" from 35.5 N, 139.75 E;
  // expected dB and dL in seconds of arc. The small grid holds, at mesh
  // (r, w), dB = 10 + 0.1 r + 0.01 w and dL = -11 - 0.1 w - 0.01 r, and the
  // first of the two records of 5339-26-00.
  const struct {
    const char* name;
    double north, east;
    double dB, dL;
  } cases[] = {
      {"south-west node, first record of its code", 0, 0, 10.00, -11.00},
      {"node 2 north 1 east", 2, 1, 10.21, -11.12},
      {"node from the comma-separated record", 1, 2, 10.12, -11.21},
      {"middle of cell (1,1)", 1.5, 1.5, 10.165, -11.165},
      {"quarter of cell (0,2)", 0.25, 2.75, 10.0525, -11.2775},
      {"middle of the cell west of the hole", 2.5, 1.5, 10.265, -11.175},
  };
  for (const auto& c : cases) {
    const double lat = 35.5 + c.north * 30 / kSecondsPerDegree;
    const double lon = 139.75 + c.east * 45 / kSecondsPerDegree;
    Coordinate out = shift.Forward(lon, lat);
    ASSERT_TRUE(out.ok) << c.name;
    EXPECT_NEAR((out.second - lat) * kSecondsPerDegree, c.dB, kToleranceSeconds) << c.name;
    EXPECT_NEAR((out.first - lon) * kSecondsPerDegree, c.dL, kToleranceSeconds) << c.name;
  }

  // No shift inside the cell whose north-east corner has no mesh, nor at
  // its south-west node (the engine needs the same four corners there), nor
  // outside the grid.
  EXPECT_FALSE(shift.Forward(139.75 + 2.5 * 45 / kSecondsPerDegree, 35.5 + 2.5 * 30 / kSecondsPerDegree).ok);
  EXPECT_FALSE(shift.Forward(139.75 + 2 * 45 / kSecondsPerDegree, 35.5 + 2 * 30 / kSecondsPerDegree).ok);
  EXPECT_FALSE(shift.Forward(139.70, 35.5).ok);
}

}  // namespace
}  // namespace tenkova::test
