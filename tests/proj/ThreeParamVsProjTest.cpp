// The three-parameter fallback on numbers (no slot rounding) against the PROJ
// pipeline cart / helmert / inverse cart, over Japan and around it.
//
// Forward: the Tokyo point at height 0 on Bessel, as the engine assumes.
// Inverse: the engine puts the Tokyo point at height 0 on Bessel in two
// passes (the second from the JGD2000 point at minus the height the first
// pass found); PROJ is run the same two passes. Independently of how that is
// done, PROJ's forward of the engine's Tokyo point at height 0 must give back
// the JGD2000 point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datum/EllipsoidTable.h"
#include "datum/ThreeParamShift.h"
#include "tests/proj/Largest.h"
#include "tests/proj/ProjReference.h"

namespace tenkova::test {
namespace {

constexpr double kToleranceSeconds = 1e-5;

TEST(ThreeParamVsProj, BothDirectionsAgreeWithinTenMicroArcSeconds) {
  EllipsoidTable ellipsoids;
  ellipsoids.Define();
  const Ellipsoid& bessel = ellipsoids[DatumIndex::Tokyo];
  const Ellipsoid& grs80 = ellipsoids[DatumIndex::Jgd2000];
  ProjReference pipeline(ThreeParameterPipeline());
  ASSERT_TRUE(pipeline.Valid()) << pipeline.Error();

  double forward = 0, inverse = 0, roundTrip = 0;
  int points = 0;
  // 17 to 47 N, 122 to 156 E: the zones' extents, in quarter degrees plus an
  // offset off whole minutes.
  for (double lat = 17.0123; lat <= 47; lat += 0.25) {
    for (double lon = 122.0321; lon <= 156; lon += 0.25) {
      ++points;
      const LatLon jgd = ThreeParamTokyoToJgd(lat, lon, bessel, grs80);
      const Coordinate reference = pipeline.Forward(lon, lat, 0);
      ASSERT_TRUE(reference.ok);
      TakeLargest(forward, AngleSeconds(jgd.lat, jgd.lon, reference.second, reference.first));

      // The inverse of the JGD2000 point with the same latitude and longitude.
      const LatLon tokyo = ThreeParamJgdToTokyo(lat, lon, bessel, grs80);
      const Coordinate pass1 = pipeline.Inverse(lon, lat, 0);
      const Coordinate pass2 = pipeline.Inverse(lon, lat, -pass1.height);
      ASSERT_TRUE(pass1.ok && pass2.ok);
      TakeLargest(inverse, AngleSeconds(tokyo.lat, tokyo.lon, pass2.second, pass2.first));
      const Coordinate back = pipeline.Forward(tokyo.lon, tokyo.lat, 0);
      TakeLargest(roundTrip, AngleSeconds(back.second, back.first, lat, lon));
    }
  }
  EXPECT_LT(forward, kToleranceSeconds);
  EXPECT_LT(inverse, kToleranceSeconds);
  EXPECT_LT(roundTrip, kToleranceSeconds);
  std::printf("three-parameter fallback vs PROJ over %d points: forward %.1e\", inverse %.1e\", "
              "PROJ forward of the engine's inverse %.1e\"\n",
              points, forward, inverse, roundTrip);
}

}  // namespace
}  // namespace tenkova::test
