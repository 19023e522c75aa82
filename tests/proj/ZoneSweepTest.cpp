// The engine's projections and its three-parameter fallback against PROJ, over
// the extent of each of the 19 zones: a lattice of points 1.5 deg either side
// of the central meridian and 3 deg either side of the origin latitude.
//
// Every value is taken from the engine's slot texts, as the stages hand them
// on. The parameter file holds one mesh only, so no point finds the four
// corners of a mesh and every shift is the three-parameter fallback.
//
// In each direction:
//   XY2LatLon  plane X, Y (from PROJ on the lattice point) -> the source
//              latitude and longitude slots; PROJ projects them back, and the
//              distance to X, Y is the error (it includes the five-decimal
//              seconds of the slots, up to about 0.15 mm);
//   LatLon2XY  the target latitude and longitude slots -> the target X, Y
//              slots, against PROJ's projection of the same slot values;
//   fallback   source latitude/longitude slots -> target slots, against the
//              PROJ pipeline cart / helmert / inverse cart. Forward starts at
//              height 0 on Bessel. The engine's inverse puts the Tokyo point
//              at height 0 on Bessel in two passes (the second from the JGD2000
//              point lowered by the first pass's Tokyo height); PROJ is run
//              the same way, and PROJ's forward of the engine's Tokyo point at
//              height 0 must also give back the JGD2000 point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "datum/CalcMain.h"
#include "tests/proj/Largest.h"
#include "tests/proj/ProjReference.h"
#include "tests/proj/SlotReading.h"
#include "tests/proj/ZoneOrigins.h"
#include "tests/support/QuietSink.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::test {
namespace {

constexpr double kMillimetre = 0.001;
constexpr double kProjectionToleranceMetres = 1 * kMillimetre;
constexpr double kFallbackToleranceSeconds = 1e-5;

// Lattice: 13 latitudes by 13 longitudes over the zone's extent, each point
// moved by a few arc-seconds so that its angles are not whole seconds (the
// slots would hold those exactly and hide their rounding).
constexpr int kSteps = 12;
constexpr double kHalfLat = 3, kHalfLon = 1.5;
constexpr double kJitterDegrees = 1.234567e-5;

struct Largest {
  double xy2LatLon = 0, latLon2XY = 0;  // metres
  double xy2LatLonSeconds = 0;          // against PROJ's inverse, seconds of arc
};

double Degrees(const Slot& slot) {
  std::optional<double> value = DmsTextDegrees(slot);
  EXPECT_TRUE(value) << '"' << slot << '"';
  return value.value_or(NAN);
}

double Metres(const Slot& slot) {
  std::optional<double> value = SlotMetres(slot);
  EXPECT_TRUE(value) << '"' << slot << '"';
  return value.value_or(NAN);
}

class ZoneSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path par = temp_ / "one-mesh.par";
    std::ofstream(par, std::ios::binary) << "one mesh, no cell\r\nMeshCode dB dL\r\n30200000 0 0\r\n";
    LoadResult load = engine_.LoadParameterFile(par);
    ASSERT_TRUE(load.ok) << load.message;
  }

  ScratchFolder temp_;
  QuietSink sink_;
  CalcMain engine_{sink_};
};

TEST_F(ZoneSweep, ProjectionsAndFallbackAgreeWithProj) {
  ProjReference threeParameter(ThreeParameterPipeline());
  ASSERT_TRUE(threeParameter.Valid()) << threeParameter.Error();
  // XY2LatLon in millimetres (PROJ's projection of the slots against X, Y)
  // and in seconds of arc (the slots against PROJ's inverse; their rounding
  // alone gives up to 5e-6").
  std::printf("zone   XY2LatLon B/G (mm)  XY2LatLon B/G (\")     LatLon2XY B/G (mm)  fallback fwd/inv (\")\n");
  for (int z = 0; z < 19; ++z) {
    const ZoneOrigin& zone = kZones[z];
    SCOPED_TRACE(std::string("zone ") + zone.name);
    engine_.SetZoneNumber(static_cast<std::int16_t>(z + 1));
    ProjReference bessel(ZoneProjection(zone.lat0, zone.lon0, kBessel));
    ProjReference grs80(ZoneProjection(zone.lat0, zone.lon0, kGrs80));
    ASSERT_TRUE(bessel.Valid()) << bessel.Error();
    ASSERT_TRUE(grs80.Valid()) << grs80.Error();
    Largest tokyo, jgd;  // by the datum of the projection
    double forward = 0, inverse = 0;

    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; j <= kSteps; ++j) {
        const double jitter = kJitterDegrees * (i * (kSteps + 1) + j + 1);
        const double lat = zone.lat0 - kHalfLat + 2 * kHalfLat * i / kSteps + jitter;
        const double lon = zone.lon0 - kHalfLon + 2 * kHalfLon * j / kSteps - jitter;
        SCOPED_TRACE("lat " + std::to_string(lat) + " lon " + std::to_string(lon));

        // Tokyo -> JGD2000: XY2LatLon on Bessel, fallback, LatLon2XY on GRS-80.
        Coordinate plane = bessel.Forward(lon, lat);
        ASSERT_TRUE(plane.ok);
        ConvertedPoint out = engine_.ConvertTokyoToJgd(plane.second, plane.first);
        ASSERT_EQ(out.method, ConversionMethod::Fallback);
        const EngineSlots& s = engine_.Slots();
        const double latT = Degrees(s.LatTokyo), lonT = Degrees(s.LonTokyo);
        const double latJ = Degrees(s.LatJgd), lonJ = Degrees(s.LonJgd);
        Coordinate back = bessel.Forward(lonT, latT);
        TakeLargest(tokyo.xy2LatLon, std::hypot(back.first - plane.first, back.second - plane.second));
        Coordinate exact = bessel.Inverse(plane.first, plane.second);
        TakeLargest(tokyo.xy2LatLonSeconds, AngleSeconds(latT, lonT, exact.second, exact.first));
        Coordinate projected = grs80.Forward(lonJ, latJ);
        TakeLargest(jgd.latLon2XY, std::hypot(projected.first - Metres(s.YJgd), projected.second - Metres(s.XJgd)));
        Coordinate shifted = threeParameter.Forward(lonT, latT, 0);
        TakeLargest(forward, AngleSeconds(latJ, lonJ, shifted.second, shifted.first));

        // JGD2000 -> Tokyo: XY2LatLon on GRS-80, fallback, LatLon2XY on Bessel.
        plane = grs80.Forward(lon, lat);
        ASSERT_TRUE(plane.ok);
        out = engine_.ConvertJgdToTokyo(plane.second, plane.first);
        ASSERT_EQ(out.method, ConversionMethod::Fallback);
        const double latJ2 = Degrees(s.LatJgd), lonJ2 = Degrees(s.LonJgd);
        const double latT2 = Degrees(s.LatTokyo), lonT2 = Degrees(s.LonTokyo);
        back = grs80.Forward(lonJ2, latJ2);
        TakeLargest(jgd.xy2LatLon, std::hypot(back.first - plane.first, back.second - plane.second));
        exact = grs80.Inverse(plane.first, plane.second);
        TakeLargest(jgd.xy2LatLonSeconds, AngleSeconds(latJ2, lonJ2, exact.second, exact.first));
        projected = bessel.Forward(lonT2, latT2);
        TakeLargest(tokyo.latLon2XY,
                   std::hypot(projected.first - Metres(s.YTokyo), projected.second - Metres(s.XTokyo)));
        Coordinate pass1 = threeParameter.Inverse(lonJ2, latJ2, 0);
        Coordinate pass2 = threeParameter.Inverse(lonJ2, latJ2, -pass1.height);
        ASSERT_TRUE(pass1.ok && pass2.ok);
        TakeLargest(inverse, AngleSeconds(latT2, lonT2, pass2.second, pass2.first));
        Coordinate again = threeParameter.Forward(lonT2, latT2, 0);
        EXPECT_LT(AngleSeconds(again.second, again.first, latJ2, lonJ2), kFallbackToleranceSeconds);
      }
    }
    EXPECT_LT(tokyo.xy2LatLon, kProjectionToleranceMetres);
    EXPECT_LT(jgd.xy2LatLon, kProjectionToleranceMetres);
    EXPECT_LT(tokyo.latLon2XY, kProjectionToleranceMetres);
    EXPECT_LT(jgd.latLon2XY, kProjectionToleranceMetres);
    EXPECT_LT(forward, kFallbackToleranceSeconds);
    EXPECT_LT(inverse, kFallbackToleranceSeconds);
    std::printf("%-5s  %.4f / %.4f     %.4e / %.4e   %.4f / %.4f     %.2e / %.2e\n", zone.name,
                tokyo.xy2LatLon / kMillimetre, jgd.xy2LatLon / kMillimetre, tokyo.xy2LatLonSeconds,
                jgd.xy2LatLonSeconds, tokyo.latLon2XY / kMillimetre, jgd.latLon2XY / kMillimetre, forward,
                inverse);
  }
}

}  // namespace
}  // namespace tenkova::test
