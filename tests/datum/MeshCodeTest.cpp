// Mesh codes of points and of lattice corners, worked out by hand from the
// regional mesh's definition (JIS X 0410: 40' x 1 deg, then 8 x 8, then
// 10 x 10), with the boundary carries of the method.

#include <gtest/gtest.h>

#include "datum/MeshCode.h"

#include "datum/Territory.h"

namespace tenkova {
namespace {

TEST(LatLon2MeshCode, CodesFractionsAndNeighbours) {
  struct Case {
    const char* name;
    double lat, lon;
    std::int32_t code;
    const char* text;
    double latFraction, lonFraction, tolerance;
    std::int32_t east, north, northEast;
  } cases[] = {
      {"Tokyo tower", 35.658581, 139.745433, 53393599, "5339-35-99", 0.02972, 0.63464, 1e-5, 53393690, 53394509,
       53394600},
      {"on a mesh corner", 35.5, 139.75, 53392600, "5339-26-00", 0, 0, 1e-9, 53392601, 53392610, 53392611},
      {"just below a first-order boundary carries up", 35.3333333333333, 139.0, 53390000, "5339-00-00", 0, 0,
       1e-10, 53390001, 53390010, 53390011},
      {"neighbours cross first-order meshes", 35.999999, 139.999999, 53397799, "5339-77-99", 0.99988, 0.99992,
       1e-4, 53407090, 54390709, 54400000},
      {"south-west domain corner", 20, 120, 30200000, "3020-00-00", 0, 0, 0, 30200001, 30200010, 30200011},
      {"north-east domain corner", 46, 154, 69540000, "6954-00-00", 0, 0, 0, 69540001, 69540010, 69540011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshPosition m = LatLon2MeshCode(c.lat, c.lon);
    EXPECT_EQ(m.Code, c.code);
    EXPECT_EQ(m.Text(), c.text);
    EXPECT_NEAR(m.LatFraction, c.latFraction, c.tolerance);
    EXPECT_NEAR(m.LonFraction, c.lonFraction, c.tolerance);
    const auto n = NeighbourMeshCodes(m);
    EXPECT_EQ(n[0].Code, c.east);
    EXPECT_EQ(n[1].Code, c.north);
    EXPECT_EQ(n[2].Code, c.northEast);
  }
}

TEST(LatLon2MeshCode, BoundaryCarryLeavesATinyNegativeFraction) {
  const MeshPosition m = LatLon2MeshCode(35.3333333333333, 139.0);
  EXPECT_LT(m.LatFraction, 0);
  EXPECT_NEAR(m.LatFraction, -3.6e-12, 0.1e-12);
  EXPECT_EQ(m.FirstOrder, 5339);
  EXPECT_EQ(m.SecondOrder, 0);
}

// The lattice of mesh corners against the mesh codes of the corners' own
// latitude and longitude, over the territory: the code of a corner, and the
// corner of that code back again. Rows count from the equator, columns from
// 0 deg of longitude (not from the 100 deg east of the codes' bands).
TEST(MeshCodeOfCorner, IsTheCodeOfTheMeshWhoseCornerItIs) {
  for (int i = kTerritorySouth * kMeshRowsPerDegree; i <= kTerritoryNorth * kMeshRowsPerDegree; i += 7) {
    for (int j = kTerritoryWest * kMeshColumnsPerDegree; j <= kTerritoryEast * kMeshColumnsPerDegree; j += 5) {
      const std::int32_t code = MeshCodeOfCorner({i, j});
      ASSERT_EQ(code, LatLon2MeshCode(i / 120.0, j / 80.0).Code) << i << "," << j;
      const std::optional<MeshCorner> corner = CornerOfMeshCode(code);
      ASSERT_TRUE(corner) << code;
      ASSERT_EQ(corner->row, i) << code;
      ASSERT_EQ(corner->column, j) << code;
    }
  }
  // 35 deg 30 min N, 139 deg 45 min E: row 4260, column 11180.
  EXPECT_EQ(MeshCodeOfCorner({4260, 11180}), 53392600);
}

TEST(SplitMeshCode, DigitsAndCodesNotLaidOutAsMeshes) {
  const std::optional<MeshDigits> d = SplitMeshCode(53393599);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->p, 53);
  EXPECT_EQ(d->u, 39);
  EXPECT_EQ(d->q, 3);
  EXPECT_EQ(d->v, 5);
  EXPECT_EQ(d->r, 9);
  EXPECT_EQ(d->w, 9);
  EXPECT_EQ(ComposeMeshCode(*d), 53393599);
  for (const std::int32_t code : {-1, 100000000, 53398000, 53390800, 53399999}) {
    EXPECT_FALSE(SplitMeshCode(code)) << code;
    EXPECT_FALSE(CornerOfMeshCode(code)) << code;
  }
  EXPECT_TRUE(SplitMeshCode(0));  // short codes are codes of the first bands
}

}  // namespace
}  // namespace tenkova
