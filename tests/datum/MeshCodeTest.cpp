#include <gtest/gtest.h>

#include "datum/MeshCode.h"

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

}  // namespace
}  // namespace tenkova
