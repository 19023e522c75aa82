// The three-parameter fallback: the shift at 35 N 139 E (+11.86",
// -11.31", +35.5 m of height on GRS-80) is the method's worked example, and
// PROJ's cart / helmert / inverse cart gives it too (+11.8622", -11.3119",
// 35.488 m); tests/proj/ThreeParamVsProjTest compares it over all of Japan.

#include <gtest/gtest.h>

#include <cmath>

#include "datum/EllipsoidTable.h"
#include "datum/ThreeParamShift.h"
#include "projection/AngleFactors.h"

namespace tenkova {
namespace {

struct Ellipsoids {
  Ellipsoids() { table.Define(); }
  EllipsoidTable table;
  const Ellipsoid& bessel() const { return table[DatumIndex::Tokyo]; }
  const Ellipsoid& grs80() const { return table[DatumIndex::Jgd2000]; }
};

TEST(ThreeParamShift, ForwardMovesByTheKnownAmount) {
  const Ellipsoids e;
  const LatLon jgd = ThreeParamTokyoToJgd(35, 139, e.bessel(), e.grs80());
  EXPECT_NEAR((jgd.lat - 35) * 3600, 11.86, 0.005);
  EXPECT_NEAR((jgd.lon - 139) * 3600, -11.31, 0.005);
  // The height on GRS-80 (not returned) is about +35.5 m.
  Geodetic out;
  Geocentric2Geodetic(TranslateTokyoToJgd(Geodetic2Geocentric(35 * DegToRad, 139 * DegToRad, 0, e.bessel())),
                      e.grs80(), out);
  EXPECT_NEAR(out.h, 35.5, 0.05);
}

TEST(ThreeParamShift, InverseGivesBackTheStartWithinAMicroArcSecond) {
  const Ellipsoids e;
  for (double lat : {24.3, 35.0, 43.9}) {
    for (double lon : {123.5, 139.0, 145.2}) {
      const LatLon jgd = ThreeParamTokyoToJgd(lat, lon, e.bessel(), e.grs80());
      const LatLon back = ThreeParamJgdToTokyo(jgd.lat, jgd.lon, e.bessel(), e.grs80());
      EXPECT_NEAR((back.lat - lat) * 3600, 0, 1e-6) << lat << "," << lon;
      EXPECT_NEAR((back.lon - lon) * 3600, 0, 1e-6) << lat << "," << lon;
    }
  }
}

TEST(ThreeParamShift, JapaneseLongitudesLieInTheSecondQuadrant) {
  const Ellipsoids e;
  const Geocentric g = Geodetic2Geocentric(35 * DegToRad, 139 * DegToRad, 0, e.grs80());
  EXPECT_LT(g.X, 0);
  EXPECT_GT(g.Y, 0);
  Geodetic out;
  Geocentric2Geodetic(g, e.grs80(), out);
  EXPECT_NEAR(out.lambda * RadToDeg, 139, 1e-9);
  EXPECT_NEAR(out.phi * RadToDeg, 35, 1e-9);
  EXPECT_NEAR(out.h, 0, 1e-3);
}

// Without its height, the inverse gives the same latitude and longitude to
// the bit (the height's own sine, cosine and root come after them) and
// leaves the height as it was.
TEST(ThreeParamShift, WithoutHeightTheSameLatitudeAndLongitude) {
  const Ellipsoids e;
  for (double lat : {20.5, 24.3, 35.0, 43.9, 45.9}) {
    for (double lon : {122.9, 139.0, 153.9}) {
      const Geocentric g =
          TranslateTokyoToJgd(Geodetic2Geocentric(lat * DegToRad, lon * DegToRad, 12.5, e.bessel()));
      Geodetic full;
      Geocentric2Geodetic(g, e.grs80(), full);
      Geodetic plane{0, 0, -3};
      Geocentric2Geodetic(g, e.grs80(), plane, false);
      EXPECT_EQ(plane.phi, full.phi) << lat << "," << lon;
      EXPECT_EQ(plane.lambda, full.lambda) << lat << "," << lon;
      EXPECT_EQ(plane.h, -3);
    }
  }
}

TEST(ThreeParamShift, PolarAxisWritesNothing) {
  const Ellipsoids e;
  Geodetic out{0.25, 0.5, 7};
  Geocentric2Geodetic({0, 0, 6356752}, e.grs80(), out);
  EXPECT_EQ(out.phi, 0.25);
  EXPECT_EQ(out.lambda, 0.5);
  EXPECT_EQ(out.h, 7);
}

TEST(ThreeParamShift, TranslationsAreOpposite) {
  const Geocentric g = TranslateTokyoToJgd({1, 2, 3});
  EXPECT_EQ(g.X, 1 - 146.414);
  EXPECT_EQ(g.Y, 2 + 507.337);
  EXPECT_EQ(g.Z, 3 + 680.507);
  const Geocentric back = TranslateJgdToTokyo({1, 2, 3});
  EXPECT_EQ(back.X, 1 + 146.414);
  EXPECT_EQ(back.Y, 2 - 507.337);
  EXPECT_EQ(back.Z, 3 - 680.507);
}

}  // namespace
}  // namespace tenkova
