// The engine with correction grids after the TKY2JGD shift, and without the
// TKY2JGD shift (JGD2000 -> JGD2011 by the correction grids alone).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "datum/CalcMain.h"
#include "datum/CorrectionChain.h"
#include "datum/GridLookup.h"
#include "projection/SlotText.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::CorrectionRecord;
using test::GridRecord;
using test::MakeCorrections;
using test::RecordingSink;

constexpr double kMillimetre = 0.001;

// A height field whose values the test can evaluate itself.
double HeightAt(double lat, double lon) { return 0.3 * std::sin(lat * 30) - 0.2 * std::cos(lon * 20); }

// The corrections area: 35.8-36.3 N, 139.6-140.2 E, inside the TKY2JGD grid.
std::vector<CorrectionRecord> Quake() {
  return MakeCorrections(35.8, 36.3, 139.6, 140.2, [](double lat, double lon) {
    std::vector<double> v = test::QuakeField(lat, lon);
    v[2] = HeightAt(lat, lon);
    return v;
  });
}

class CalcMainChainTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::vector<CorrectionRecord>& records) {
    std::string name = "c";  // (one append at a time: GCC 12 warns wrongly on a + b + c here)
    name += std::to_string(++files);
    name += ".par";
    const std::filesystem::path path = folder.path() / name;
    test::WriteText(path, test::CorrectionFileText(records));
    return path;
  }
  void Load(CalcMain& engine, const std::vector<std::filesystem::path>& corrections) {
    const std::filesystem::path par = folder.path() / "tky2jgd.par";
    test::WriteParameterFile(par, test::MakeGrid(35.5, 36.5, 139.3, 140.5, test::SmoothField));
    ASSERT_TRUE(engine.LoadParameterFile(par).ok);
    const LoadResult load = engine.LoadCorrectionGrids(corrections);
    ASSERT_TRUE(load.ok) << load.message;
    engine.SetZoneNumber(9);
  }

  test::TempFolder folder;
  int files = 0;
  RecordingSink sink;
  CalcMain plain{sink};    // TKY2JGD only
  CalcMain chained{sink};  // TKY2JGD and correction grids
};

void ExpectSameSlots(const EngineSlots& a, const EngineSlots& b) {
  EXPECT_EQ(a.LatTokyo, b.LatTokyo);
  EXPECT_EQ(a.LonTokyo, b.LonTokyo);
  EXPECT_EQ(a.LatJgd, b.LatJgd);
  EXPECT_EQ(a.LonJgd, b.LonJgd);
  EXPECT_EQ(a.XTokyo, b.XTokyo);
  EXPECT_EQ(a.YTokyo, b.YTokyo);
  EXPECT_EQ(a.XJgd, b.XJgd);
  EXPECT_EQ(a.YJgd, b.YJgd);
}

// With no correction grid, or with one that has no value anywhere near,
// every result and every slot is that of the TKY2JGD conversion alone,
// grid, fallback and failure alike.
TEST_F(CalcMainChainTest, GridsWithoutValueChangeNothing) {
  Load(plain, {});
  const auto far = Write(MakeCorrections(43, 43.1, 142, 142.1, test::QuakeField));  // Hokkaido
  Load(chained, {far, far});
  for (double x = -120000; x <= 120000; x += 9750) {
    for (double y = -110000; y <= 120000; y += 11500) {
      for (const bool forward : {true, false}) {
        const ConvertedPoint a = forward ? plain.ConvertTokyoToJgd(x, y) : plain.ConvertJgdToTokyo(x, y);
        const ConvertedPoint b = forward ? chained.ConvertTokyoToJgd(x, y) : chained.ConvertJgdToTokyo(x, y);
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.method, b.method);
        ExpectSameSlots(plain.Slots(), chained.Slots());
        EXPECT_EQ(a.corrections.reached, 0);
        if (b.method != ConversionMethod::Failed) {
          EXPECT_EQ(b.corrections.reached, 0b11);
        }
        EXPECT_EQ(b.corrections.corrected, 0);
        EXPECT_FALSE(b.corrections.heightCorrected);
      }
    }
  }
}

// Tokyo -> JGD2000 -> correction: the JGD2000 position the TKY2JGD step
// gives moves by the interpolated dB, dL (a few metres), and the height
// correction is the grid's bilinear value there, evaluated here from the
// corner values the file holds.
TEST_F(CalcMainChainTest, ForwardCorrectsTheJgd2000Position) {
  Load(plain, {});
  Load(chained, {Write(Quake())});
  for (const auto& [x, y] : {std::pair{1234.5, -2345.6}, {-15000.25, 20000.75}, {25000.0, 14000.0}}) {
    const ConvertedPoint a = plain.ConvertTokyoToJgd(x, y);
    const ConvertedPoint b = chained.ConvertTokyoToJgd(x, y);
    ASSERT_EQ(b.method, ConversionMethod::Grid);
    EXPECT_EQ(b.corrections.reached, 1);
    EXPECT_EQ(b.corrections.corrected, 1);
    EXPECT_EQ(plain.Slots().LatTokyo, chained.Slots().LatTokyo);
    const double lat = SlotText::ReadDmsSlot(plain.Slots().LatJgd)->degreesDecimal;
    const double lon = SlotText::ReadDmsSlot(plain.Slots().LonJgd)->degreesDecimal;
    const double latC = SlotText::ReadDmsSlot(chained.Slots().LatJgd)->degreesDecimal;
    const double lonC = SlotText::ReadDmsSlot(chained.Slots().LonJgd)->degreesDecimal;

    // The four corners of the mesh, from the values the file holds (five decimals, stored as floats).
    const double i = std::floor(lat * 120), j = std::floor(lon * 80);
    const auto corner = [](double ci, double cj, int k) {
      std::vector<double> v = test::QuakeField(ci / 120, cj / 80);
      v[2] = HeightAt(ci / 120, cj / 80);
      char text[32];
      std::snprintf(text, sizeof text, "%.5f", v[static_cast<std::size_t>(k)]);
      return static_cast<double>(std::strtof(text, nullptr));
    };
    const auto bilinear = [&](int k) {
      return InterpolateBilinear(corner(i, j, k), corner(i, j + 1, k), corner(i + 1, j, k), corner(i + 1, j + 1, k),
                                 lon * 80 - j, lat * 120 - i);
    };
    EXPECT_NEAR((latC - lat) * 3600, bilinear(0), 1e-5);  // the slot's five decimals of a second
    EXPECT_NEAR((lonC - lon) * 3600, bilinear(1), 1e-5);
    EXPECT_TRUE(b.corrections.heightCorrected);
    EXPECT_NEAR(b.corrections.heightShift, bilinear(2), 1e-9);
    // A few metres north-west, as dB > 0 and dL < 0 say.
    EXPECT_GT(b.x - a.x, 2);
    EXPECT_LT(b.y - a.y, -2);
  }
  EXPECT_TRUE(sink.messages.empty());
}

// Tokyo -> JGD2011 -> Tokyo and JGD2011 -> Tokyo -> JGD2011 return the start
// within 1 mm over the corrections' area.
TEST_F(CalcMainChainTest, RoundTripsWithinAMillimetre) {
  const auto quake = Write(Quake());
  Load(chained, {quake, quake});
  double worst = 0;
  for (double x = -15000; x <= 30000; x += 2500) {
    for (double y = -20000; y <= 25000; y += 2500) {
      const ConvertedPoint there = chained.ConvertTokyoToJgd(x, y);
      ASSERT_EQ(there.corrections.corrected, 0b11) << x << ", " << y;
      const ConvertedPoint back = chained.ConvertJgdToTokyo(there.x, there.y);
      ASSERT_EQ(back.method, ConversionMethod::Grid);
      ASSERT_EQ(back.corrections.corrected, 0b11);
      EXPECT_NEAR(there.corrections.heightShift + back.corrections.heightShift, 0, 1e-6);
      worst = std::max(worst, std::hypot(back.x - x, back.y - y));
      const ConvertedPoint tokyo = chained.ConvertJgdToTokyo(x, y);
      const ConvertedPoint again = chained.ConvertTokyoToJgd(tokyo.x, tokyo.y);
      worst = std::max(worst, std::hypot(again.x - x, again.y - y));
    }
  }
  EXPECT_LT(worst, kMillimetre);
}

// A correction grid whose inverse does not settle fails the point as the
// TKY2JGD inverse does: -9999 and the failure marker in the Tokyo slots.
TEST_F(CalcMainChainTest, NonConvergenceFailsThePoint) {
  const auto wild = Write(MakeCorrections(35.8, 36.3, 139.6, 140.2, [](double lat, double) {
    return std::vector<double>{std::lround(lat * 120) % 2 == 0 ? 40.0 : -40.0, 0};
  }));
  Load(chained, {Write(Quake()), wild});
  const ConvertedPoint p = chained.ConvertJgdToTokyo(5000.5, 6000.25);
  EXPECT_EQ(p.method, ConversionMethod::Failed);
  EXPECT_EQ(p.x, kFailedCoordinate);
  EXPECT_EQ(p.y, kFailedCoordinate);
  EXPECT_EQ(p.corrections.failed, 1);
  EXPECT_EQ(p.corrections.reached, 0b10);
  for (const Slot* slot : {&chained.Slots().LatTokyo, &chained.Slots().LonTokyo, &chained.Slots().XTokyo,
                           &chained.Slots().YTokyo}) {
    EXPECT_EQ(*slot, "-9999.");
  }
}

// Without the TKY2JGD step: JGD2000 plane coordinates through the correction
// grids and back, on GRS-80; a point no grid moves keeps its X and Y.
TEST_F(CalcMainChainTest, CorrectionsAloneWithoutParameterFile) {
  CalcMain engine(sink);
  ASSERT_TRUE(engine.LoadCorrectionGrids({Write(Quake())}).ok);
  engine.SetZoneNumber(9);
  engine.SetDatumShift(false);
  double worst = 0;
  for (double x = -15000; x <= 30000; x += 5000) {
    for (double y = -20000; y <= 25000; y += 5000) {
      const ConvertedPoint there = engine.ConvertTokyoToJgd(x, y);
      ASSERT_EQ(there.method, ConversionMethod::NoDatumShift);
      ASSERT_EQ(there.corrections.corrected, 1);
      EXPECT_FALSE(there.planeKept);
      EXPECT_GT(std::hypot(there.x - x, there.y - y), 2);
      EXPECT_LT(std::hypot(there.x - x, there.y - y), 10);
      const ConvertedPoint back = engine.ConvertJgdToTokyo(there.x, there.y);
      ASSERT_EQ(back.method, ConversionMethod::NoDatumShift);
      worst = std::max(worst, std::hypot(back.x - x, back.y - y));
    }
  }
  EXPECT_LT(worst, kMillimetre);

  for (const bool forward : {true, false}) {
    const ConvertedPoint outside =
        forward ? engine.ConvertTokyoToJgd(-90000.123, 50000.5) : engine.ConvertJgdToTokyo(-90000.123, 50000.5);
    EXPECT_EQ(outside.method, ConversionMethod::NoDatumShift);
    EXPECT_TRUE(outside.planeKept);
    EXPECT_EQ(outside.x, -90000.123);
    EXPECT_EQ(outside.y, 50000.5);
    EXPECT_EQ(outside.corrections.reached, 1);
    EXPECT_EQ(outside.corrections.corrected, 0);
    EXPECT_EQ(engine.Slots().XJgd, "-90000.123");
  }
  EXPECT_TRUE(sink.messages.empty());

  // An engine made from it converts the same way.
  CalcMain copy(sink, engine);
  EXPECT_FALSE(copy.DatumShift());
  const ConvertedPoint a = engine.ConvertTokyoToJgd(1000, 2000);
  const ConvertedPoint b = copy.ConvertTokyoToJgd(1000, 2000);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(b.corrections.corrected, 1);
}

TEST_F(CalcMainChainTest, CorrectionsAloneFailLikeTheInverse) {
  const auto wild = Write(MakeCorrections(35.8, 36.3, 139.6, 140.2, [](double lat, double) {
    return std::vector<double>{std::lround(lat * 120) % 2 == 0 ? 40.0 : -40.0, 0};
  }));
  CalcMain engine(sink);
  ASSERT_TRUE(engine.LoadCorrectionGrids({wild}).ok);
  engine.SetZoneNumber(9);
  engine.SetDatumShift(false);
  const ConvertedPoint p = engine.ConvertJgdToTokyo(5000.5, 6000.25);
  EXPECT_EQ(p.method, ConversionMethod::Failed);
  EXPECT_EQ(p.x, kFailedCoordinate);
  EXPECT_EQ(engine.Slots().XJgd, "-9999.");
  EXPECT_EQ(engine.Slots().YJgd, "-9999.");
  EXPECT_EQ(p.corrections.failed, 0);
}

// A height grid alone moves no point: X and Y stay, the height changes.
TEST_F(CalcMainChainTest, HeightGridAloneKeepsThePlane) {
  const auto heights = Write(MakeCorrections(35.8, 36.3, 139.6, 140.2, [](double lat, double lon) {
    return std::vector<double>{HeightAt(lat, lon)};
  }));
  CalcMain engine(sink);
  ASSERT_TRUE(engine.LoadCorrectionGrids({heights}).ok);
  engine.SetZoneNumber(9);
  engine.SetDatumShift(false);
  const ConvertedPoint there = engine.ConvertTokyoToJgd(1000.5, 2000.25);
  EXPECT_TRUE(there.planeKept);
  EXPECT_EQ(there.x, 1000.5);
  EXPECT_TRUE(there.corrections.heightCorrected);
  const ConvertedPoint back = engine.ConvertJgdToTokyo(1000.5, 2000.25);
  EXPECT_TRUE(back.planeKept);
  EXPECT_EQ(back.corrections.heightShift, -there.corrections.heightShift);
  EXPECT_NE(there.corrections.heightShift, 0);
}

}  // namespace
}  // namespace tenkova
