// The meridian-arc series and the zone origins. The ellipsoids' derived
// fields and the series' coefficients are the double-precision results of
// their formulas in their written order; the arc lengths at 36, 44 and 90
// degrees are PROJ's meridian distances on both ellipsoids to the
// micrometre (a transverse Mercator at the equator with scale 1, on its
// central meridian). The zone origins are those of the zone table, the same
// in PROJ's EPSG:2443-2461 (JGD2000) and EPSG:30161-30179 (Tokyo).

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "projection/AngleFactors.h"
#include "projection/ProjectionSeries.h"
#include "projection/ZoneOriginTable.h"

namespace tenkova {
namespace {

const Ellipsoid kBessel = MakeEllipsoid("Bessel", 6377397.155, 299.152813);
const Ellipsoid kGrs80 = MakeEllipsoid("GRS-80", 6378137, 298.257222101);

TEST(Ellipsoid, DerivedFieldsToTheLastDigit) {
  EXPECT_EQ(kBessel.Flattening, 0.0033427731799399794);
  EXPECT_EQ(kBessel.EccentricitySquared, 0.006674372227347433);
  EXPECT_EQ(kGrs80.Flattening, 0.003352810681182319);
  EXPECT_EQ(kGrs80.EccentricitySquared, 0.006694380022900787);
}

TEST(ArcCoefficients, CheckValues) {
  struct Case {
    const Ellipsoid* ellipsoid;
    double A, B, C, D, I;
  } cases[] = {
      {&kBessel, 1.0050373060455773, 0.005047849237900374, 1.0563786882289161e-05, 2.0633349718898434e-08,
       4.0121853723573896e-22},
      {&kGrs80, 1.0050525018131466, 0.005063108622326879, 1.0627590327600442e-05, 2.0820407158512175e-08,
       4.1094197402691957e-22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ellipsoid->Name);
    const ProjectionSeries s = MakeProjectionSeries(*c.ellipsoid);
    EXPECT_EQ(s.arc.A, c.A);
    EXPECT_EQ(s.arc.B, c.B);
    EXPECT_EQ(s.arc.C, c.C);
    EXPECT_EQ(s.arc.D, c.D);
    EXPECT_EQ(s.arc.I, c.I);
  }
}

TEST(MeridianArc, CheckValuesToTheMicrometre) {
  struct Case {
    const Ellipsoid* ellipsoid;
    double degrees;
    const char* metres;
  } cases[] = {
      {&kBessel, 36, "3985146.053318"}, {&kGrs80, 36, "3985542.670296"},
      {&kBessel, 44, "4873329.552623"}, {&kGrs80, 44, "4873822.369596"},
      {&kBessel, 90, "10000855.764444"}, {&kGrs80, 90, "10001965.729230"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ellipsoid->Name) + " " + std::to_string(c.degrees));
    const ProjectionSeries s = MakeProjectionSeries(*c.ellipsoid);
    // The check values are the binary results rounded to six decimals.
    char buffer[64];
    const double arc = MeridianArc(c.degrees * DegToRad, s.ArcFactor, s.arc);
    char* end = std::to_chars(buffer, buffer + sizeof buffer, arc, std::chars_format::fixed, 6).ptr;
    EXPECT_EQ(std::string(buffer, end), c.metres);
  }
}

TEST(MeridianArc, OddInLatitudeAndZeroAtTheEquator) {
  const ProjectionSeries s = MakeProjectionSeries(kGrs80);
  EXPECT_EQ(MeridianArc(0, s.ArcFactor, s.arc), 0);
  EXPECT_EQ(MeridianArc(-0.6, s.ArcFactor, s.arc), -MeridianArc(0.6, s.ArcFactor, s.arc));
}

TEST(ZoneOriginTable, OriginsAndUnknownZones) {
  struct Case {
    int zone;
    double lat, lon;
  } cases[] = {{1, 330000, 1293000},  {9, 360000, 1395000},  {11, 440000, 1401500}, {13, 440000, 1441500},
               {18, 200000, 1360000}, {19, 260000, 1540000}, {0, 0, 0},            {20, 0, 0},
               {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const ZoneOrigin o = LookupZoneOrigin(static_cast<std::int16_t>(c.zone));
    EXPECT_EQ(o.latitude, c.lat);
    EXPECT_EQ(o.longitude, c.lon);
  }
}

}  // namespace
}  // namespace tenkova
