// Both projections on their check points (the origin of zone IX, and points
// of zones I, IX and XII on both ellipsoids): the method's published check
// values, which PROJ's exact transverse Mercator gives to the same five
// decimals of a second and six decimals of a metre (cct with the zones'
// origins, k0 0.9999 and the ellipsoids by their parameters). Round trips
// over every zone, within the slots' rounding, and the failures that never
// write a number.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "common/NumberText.h"
#include "projection/AngleFactors.h"
#include "projection/LatLon2XY.h"
#include "projection/XY2LatLon.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

const Ellipsoid kBessel = MakeEllipsoid("Bessel", 6377397.155, 299.152813);
const Ellipsoid kGrs80 = MakeEllipsoid("GRS-80", 6378137, 298.257222101);

TEST(XY2LatLon, CheckValues) {
  struct Case {
    const char* name;
    const Ellipsoid* ellipsoid;
    int zone;
    const char* x;
    const char* y;
    const char* lat;
    const char* lon;
  } cases[] = {
      {"JGD2000 IX origin", &kGrs80, 9, "0", "0", " 360000.00000", " 1395000.00000"},
      {"JGD2000 IX", &kGrs80, 9, "11573.375", "22694.98", " 360614.57119", " 1400507.43435"},
      {"Tokyo IX", &kBessel, 9, "11573.375", "22694.98", " 360614.61089", " 1400507.54291"},
      {"JGD2000 I", &kGrs80, 1, "-100000", "50000", " 320549.41654", " 1300147.09048"},
      {"JGD2000 XII", &kGrs80, 12, "150000", "-120000", " 452022.90866", " 1404307.79979"},
      {"zone 0 has origin 0,0", &kGrs80, 0, "0", "0", " 0000.00000", " 0000.00000"},
  };
  const SlotText text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingSink sink;
    Slot lat, lon;
    ASSERT_TRUE(XY2LatLon(*c.ellipsoid, static_cast<std::int16_t>(c.zone), c.x, c.y, lat, lon, text, sink));
    EXPECT_EQ(lat, c.lat);
    EXPECT_EQ(lon, c.lon);
    EXPECT_TRUE(sink.messages.empty());
  }
}

TEST(XY2LatLon, RunTimeErrorsNeverWriteANumber) {
  struct Case {
    const char* name;
    const char* x;
    const char* y;
  } cases[] = {
      {"X is no number", "abc", "0"},
      {"Y is empty", "0", ""},
      {"absurd Y overflows the series", "0", "1e300"},
      {"absurd X", "1000000000000000000000000000000000000000000000000000000", "5"},
  };
  const SlotText text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingSink sink;
    Slot lat = "old", lon = "old";
    EXPECT_FALSE(XY2LatLon(kGrs80, 9, c.x, c.y, lat, lon, text, sink));
    EXPECT_EQ(lat, "");
    EXPECT_EQ(lon, "");
  }
}

// An absurd X keeps the footpoint iteration from converging: the message
// comes once, during the 101st update, and no number reaches the slots.
TEST(XY2LatLon, NonConvergenceMessageOnce) {
  const SlotText text;
  test::RecordingSink sink;
  Slot lat = "old", lon = "old";
  EXPECT_FALSE(XY2LatLon(kGrs80, 9, "100000000000000000000", "0", lat, lon, text, sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Tenkova");
  EXPECT_EQ(sink.messages[0].text, "異性緯度を求めるのに収束しません。");
  EXPECT_EQ(sink.messages[0].icon, MessageIcon::None);
  EXPECT_EQ(lat, "");
}

TEST(LatLon2XY, CheckValues) {
  struct Case {
    const char* name;
    const Ellipsoid* ellipsoid;
    int zone;
    const char* lat;
    const char* lon;
    const char* x;
    const char* y;
  } cases[] = {
      {"JGD2000 IX", &kGrs80, 9, " 360614.57119", " 1400507.43435", "11573.375030", "22694.979996"},
      {"Tokyo IX", &kBessel, 9, " 360614.61089", " 1400507.54291", "11573.375128", "22694.980039"},
      {"JGD2000 I", &kGrs80, 1, " 320549.41654", " 1300147.09048", "-100000.000102", "49999.999956"},
      {"JGD2000 XII", &kGrs80, 12, " 452022.90866", " 1404307.79979", "150000.000075", "-120000.000043"},
      {"zone origin", &kGrs80, 9, " 360000.00000", " 1395000.00000", ".000000", ".000000"},
  };
  const SlotText text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot x, y;
    ASSERT_TRUE(LatLon2XY(*c.ellipsoid, static_cast<std::int16_t>(c.zone), c.lat, c.lon, x, y, text));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(LatLon2XY, CentralMeridianAndSides) {
  const SlotText text;
  const ZoneProjection zp = MakeZoneProjection(kGrs80, 9);
  Slot x, y;
  LatLon2XY(zp, " 370000.00000", " 1395000.00000", x, y, text);
  EXPECT_EQ(y, ".000000");
  const double arc = MeridianArc(37 * DegToRad, zp.series.ArcFactor, zp.series.arc);
  EXPECT_NEAR(*ParseNumber(x), 0.9999 * (arc - zp.OriginArc), 5e-7);
  LatLon2XY(zp, " 360000.00000", " 1394000.00000", x, y, text);
  EXPECT_EQ(y.Text().front(), '-');
  LatLon2XY(zp, " 360000.00000", " 1400000.00000", x, y, text);
  EXPECT_GT(*ParseNumber(y), 0);
}

TEST(LatLon2XY, EllipsoidsGiveDifferentResults) {
  const SlotText text;
  Slot xb, yb, xg, yg;
  LatLon2XY(kBessel, 9, " 360614.57119", " 1400507.43435", xb, yb, text);
  LatLon2XY(kGrs80, 9, " 360614.57119", " 1400507.43435", xg, yg, text);
  EXPECT_NE(xb, xg);
  EXPECT_NE(yb, yg);
}

TEST(LatLon2XY, NoNumberGivesTheFailureMarker) {
  const SlotText text;
  Slot x = "old", y = "old";
  EXPECT_FALSE(LatLon2XY(kGrs80, 9, "", " 1400507.43435", x, y, text));
  EXPECT_EQ(x, "-9999.");
  EXPECT_EQ(y, "-9999.");
}

// X, Y to latitude and longitude and back through the five-decimal seconds of
// the slots: within 0.2 mm over each zone (|dlambda| up to about 1.5 deg).
TEST(Projections, RoundTripWithinEachZone) {
  const SlotText text;
  test::RecordingSink sink;
  for (const Ellipsoid* e : {&kBessel, &kGrs80}) {
    for (std::int16_t zone = 1; zone <= 19; ++zone) {
      const ZoneProjection zp = MakeZoneProjection(*e, zone);
      for (double x = -300000; x <= 300000; x += 50000) {
        for (double y = -130000; y <= 130000; y += 26000) {
          Slot xs, ys, lat, lon, xb, yb;
          SlotText::WriteGeneral(xs, x);
          SlotText::WriteGeneral(ys, y);
          ASSERT_TRUE(XY2LatLon(zp, xs, ys, lat, lon, text, sink));
          ASSERT_TRUE(LatLon2XY(zp, lat, lon, xb, yb, text));
          EXPECT_NEAR(*ParseNumber(xb), x, 0.0002) << e->Name << " zone " << zone << " " << x << "," << y;
          EXPECT_NEAR(*ParseNumber(yb), y, 0.0002) << e->Name << " zone " << zone << " " << x << "," << y;
        }
      }
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

// The position hint is told the point XY2LatLon writes (within the slots'
// rounding: 5e-6" is 1.4e-9 deg), once per conversion, and nothing when it
// writes nothing; the slots are those of a conversion without a hint.
TEST(XY2LatLon, HintIsToldThePointItWrites) {
  struct Recorder final : PositionHint {
    void Near(double latitude, double longitude) const override {
      ++calls;
      lat = latitude;
      lon = longitude;
    }
    mutable int calls = 0;
    mutable double lat = 0, lon = 0;
  };
  const SlotText text;
  test::RecordingSink sink;
  const ZoneProjection zp = MakeZoneProjection(kBessel, 9);
  for (const auto& [x, y] : {std::pair{11573.375, 22694.98}, {-140000.5, 120000.25}, {0.0, 0.0}}) {
    Slot xs, ys, lat, lon, plainLat, plainLon;
    SlotText::WriteGeneral(xs, x);
    SlotText::WriteGeneral(ys, y);
    const Recorder hint;
    ASSERT_TRUE(XY2LatLon(zp, xs, ys, lat, lon, text, sink, &hint));
    ASSERT_TRUE(XY2LatLon(zp, xs, ys, plainLat, plainLon, text, sink));
    EXPECT_EQ(lat, plainLat);
    EXPECT_EQ(lon, plainLon);
    EXPECT_EQ(hint.calls, 1);
    EXPECT_NEAR(hint.lat, SlotText::ReadDmsSlot(lat)->degreesDecimal, 2e-9) << x << "," << y;
    EXPECT_NEAR(hint.lon, SlotText::ReadDmsSlot(lon)->degreesDecimal, 2e-9) << x << "," << y;
  }
  Slot lat, lon;
  const Recorder hint;
  EXPECT_FALSE(XY2LatLon(zp, "", "0", lat, lon, text, sink, &hint));
  EXPECT_EQ(hint.calls, 0);
}

}  // namespace
}  // namespace tenkova
