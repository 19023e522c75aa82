// The chain of TKY2JGD and two correction grids against PROJ's cct, with one
// hgridshift per grid, on synthetic grids made here: a TKY2JGD grid over
// central Honshu, a horizontal correction grid (16 header lines) and one of
// all three columns (2 header lines), each with its zero margin and holes,
// overlapping over zones VIII, IX and X. The NTv2 files come from
// tenkova-par2gsb's reader, which reads the files apart from the engine.
//
// In both directions and without the TKY2JGD step (JGD2000 -> JGD2011), for
// random points of the grids' common area, each in the zone whose central
// meridian is nearest:
//   - the engine corrects by both grids exactly where cct has a value (PROJ
//     gives NaN next to a hole, where the engine passes the point through);
//   - there, the plane coordinates agree within 1 mm;
//   - the height correction is the bilinear value of the height grid's
//     lattice at the position the first correction gave, evaluated here;
//   - there and back returns the start within 1 mm.
// PROJ inverts every grid by iteration; the engine inverts the correction
// grids so too, and TKY2JGD by its two fixed lookups, which on a smooth grid
// differ by far less than a millimetre.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datum/CalcMain.h"
#include "datum/CorrectionChain.h"
#include "datum/GridLookup.h"
#include "tests/proj/Largest.h"
#include "tests/proj/ProjReference.h"
#include "tests/proj/SlotReading.h"
#include "tests/proj/ZoneOrigins.h"
#include "tests/support/QuietSink.h"
#include "tests/support/ScratchFolder.h"
#include "tools/ParToNtv2.h"
#include "tools/SyntheticCorrections.h"
#include "tools/SyntheticGrid.h"

namespace tenkova::test {
namespace {

constexpr double kMillimetre = 0.001;
constexpr int kPoints = 3000;  // per direction
constexpr int kZoneIndices[] = {7, 8, 9};  // zones VIII, IX and X

struct PlanePoint {
  double x = 0, y = 0;  // northing, easting (metres)
  int zone = 0;         // index into kZones
};

// The grids, made once for the whole suite.
struct Grids {
  ScratchFolder folder;
  std::filesystem::path tky2jgd, first, second;
  std::filesystem::path tky2jgdGsb, firstGsb, secondGsb;
  MeshLattice secondLattice;  // with its dH column
  bool ok = false;
  std::string error;
};

Grids* MakeGrids() {
  auto* g = new Grids;
  g->tky2jgd = g->folder / "tky2jgd.par";
  g->first = g->folder / "quake.par";
  g->second = g->folder / "quake-and-heights.par";
  SyntheticGridOptions grid;
  grid.areas = {{34.8, 37.8, 137.0, 141.6}};
  grid.seed = 7;
  SyntheticCorrectionOptions first;
  first.area = {35.2, 37.2, 137.6, 140.8};
  first.seed = 3;
  first.columns = 2;
  first.headerLines = 16;
  first.holes = 2;
  SyntheticCorrectionOptions second;
  second.area = {35.5, 37.5, 138.2, 141.2};
  second.seed = 5;
  second.columns = 3;
  second.headerLines = 2;
  second.holes = 2;
  if (!WriteParameterText(g->tky2jgd.string(), MakeSyntheticGrid(grid), "synthetic") ||
      !WriteCorrectionText(g->first.string(), MakeSyntheticCorrections(first), first) ||
      !WriteCorrectionText(g->second.string(), MakeSyntheticCorrections(second), second)) {
    g->error = "cannot write the grids";
    return g;
  }
  const auto toNtv2 = [&](const std::filesystem::path& par, ParLayout layout, MeshLattice* keep) {
    LatticeResult read = ReadMeshLattice(par, layout);
    std::filesystem::path gsb = par;
    gsb.replace_extension(".gsb");
    std::string message;
    if (!read.ok || !WriteNtv2(read.lattice, gsb, message)) g->error += read.message + message;
    if (keep) *keep = std::move(read.lattice);
    return gsb;
  };
  g->tky2jgdGsb = toNtv2(g->tky2jgd, ParLayout::Tky2jgd, nullptr);
  g->firstGsb = toNtv2(g->first, ParLayout::Correction, nullptr);
  g->secondGsb = toNtv2(g->second, ParLayout::Correction, &g->secondLattice);
  g->ok = g->error.empty();
  return g;
}

const Grids& TheGrids() {
  static const Grids* grids = MakeGrids();
  return *grids;
}

int NearestZone(double lon) {
  int best = kZoneIndices[0];
  for (int z : kZoneIndices)
    if (std::abs(kZones[z].lon0 - lon) < std::abs(kZones[best].lon0 - lon)) best = z;
  return best;
}

// Random points of the common area of the three grids (a few meshes inside
// its edges), as plane coordinates on the given ellipsoid.
std::vector<PlanePoint> RandomPoints(const char* ellipsoid, std::uint64_t seed) {
  std::vector<std::unique_ptr<ProjReference>> projections(19);
  for (const int z : kZoneIndices)
    projections[static_cast<std::size_t>(z)] =
        std::make_unique<ProjReference>(ZoneProjection(kZones[z].lat0, kZones[z].lon0, ellipsoid));
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> latitude(35.55, 37.15), longitude(138.25, 140.75);
  std::vector<PlanePoint> points;
  for (int n = 0; n < kPoints; ++n) {
    const double lat = latitude(random), lon = longitude(random);
    const int zone = NearestZone(lon);
    const Coordinate plane = projections[static_cast<std::size_t>(zone)]->Forward(lon, lat);
    EXPECT_TRUE(plane.ok);
    points.push_back({plane.second, plane.first, zone});
  }
  return points;
}

std::string Tmerc(int zone, const char* ellipsoid) {
  char text[160];
  std::snprintf(text, sizeof text, "+proj=tmerc +lat_0=%.17g +lon_0=%.17g +k_0=0.9999 +x_0=0 +y_0=0 %s",
                kZones[zone].lat0, kZones[zone].lon0, ellipsoid);
  return text;
}

// The pipeline plane X, Y (source) -> plane X, Y (target) in one zone.
std::string Pipeline(int zone, bool withTky2jgd) {
  const Grids& g = TheGrids();
  std::string p = "+proj=pipeline +step +proj=axisswap +order=2,1 +step +inv " +
                  Tmerc(zone, withTky2jgd ? kBessel : kGrs80);
  if (withTky2jgd) p += " +step +proj=hgridshift +grids=" + g.tky2jgdGsb.string();
  p += " +step +proj=hgridshift +grids=" + g.firstGsb.string();
  p += " +step +proj=hgridshift +grids=" + g.secondGsb.string();
  p += " +step " + Tmerc(zone, kGrs80) + " +step +proj=axisswap +order=2,1";
  return p;
}

// cct over the points of one zone: X, Y or nothing (NaN, or a refused point).
std::vector<std::optional<PlanePoint>> RunCct(const std::string& pipeline, bool inverse,
                                              const std::vector<PlanePoint>& points) {
  const Grids& g = TheGrids();
  const std::filesystem::path in = g.folder / "cct-in.txt", out = g.folder / "cct-out.txt";
  {
    std::ofstream input(in);
    char line[96];
    for (const PlanePoint& p : points) {
      std::snprintf(line, sizeof line, "%.6f %.6f 0 0\n", p.x, p.y);
      input << line;
    }
  }
  // -t 0: a time coordinate; without one cct's hgridshift refuses every point.
  const std::string command = std::string(TENKOVA_CCT) + " -d 6 -z 0 -t 0" + (inverse ? " -I " : " ") + pipeline +
                              " < " + in.string() + " > " + out.string() + " 2>&1";
  std::vector<std::optional<PlanePoint>> results;
  if (std::system(command.c_str()) != 0) return results;
  std::ifstream output(out);
  std::string line;
  while (std::getline(output, line)) {
    if (line.rfind("#", 0) == 0) {  // "# Record n TRANSFORMATION ERROR", and its reason on the next line
      std::getline(output, line);
      results.emplace_back();
      continue;
    }
    std::istringstream fields(line);
    std::string x, y;
    fields >> x >> y;
    const double vx = std::strtod(x.c_str(), nullptr), vy = std::strtod(y.c_str(), nullptr);
    if (std::isfinite(vx) && std::isfinite(vy)) {
      results.push_back(PlanePoint{vx, vy, 0});
    } else {
      results.emplace_back();
    }
  }
  return results;
}

struct Comparison {
  int compared = 0, outside = 0;
  double largest = 0;      // metres against cct
  double roundTrip = 0;    // metres, there and back
};

// Each zone's points through the engine (the given way) and through cct.
void Compare(bool withTky2jgd, bool forward, const std::vector<PlanePoint>& points, const char* label) {
  const Grids& g = TheGrids();
  ASSERT_TRUE(g.ok) << g.error;
  QuietSink sink;
  CalcMain engine(sink);
  if (withTky2jgd) {
    ASSERT_TRUE(engine.LoadParameterFile(g.tky2jgd).ok);
  }
  const LoadResult load = engine.LoadCorrectionGrids({g.first, g.second});
  ASSERT_TRUE(load.ok) << load.message;
  engine.SetDatumShift(withTky2jgd);

  for (const int zone : kZoneIndices) {
    std::vector<PlanePoint> inZone;
    for (const PlanePoint& p : points)
      if (p.zone == zone) inZone.push_back(p);
    const std::vector<std::optional<PlanePoint>> reference = RunCct(Pipeline(zone, withTky2jgd), !forward, inZone);
    ASSERT_EQ(reference.size(), inZone.size()) << "cct: " << TENKOVA_CCT;
    engine.SetZoneNumber(static_cast<std::int16_t>(zone + 1));
    Comparison c;
    for (std::size_t k = 0; k < inZone.size(); ++k) {
      const PlanePoint& p = inZone[k];
      const ConvertedPoint out = forward ? engine.ConvertTokyoToJgd(p.x, p.y) : engine.ConvertJgdToTokyo(p.x, p.y);
      SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
      if (withTky2jgd) {
        ASSERT_EQ(out.method, out.corrections.failed < 0 ? ConversionMethod::Grid : ConversionMethod::Failed);
      }
      const bool corrected = out.corrections.corrected == 0b11 && out.method != ConversionMethod::Failed;
      ASSERT_EQ(corrected, reference[k].has_value()) << "method, correction steps " << out.corrections.corrected;
      if (!corrected) {
        ++c.outside;
        continue;
      }
      ++c.compared;
      const double difference = std::hypot(out.x - reference[k]->x, out.y - reference[k]->y);
      EXPECT_LT(difference, kMillimetre);
      TakeLargest(c.largest, difference);
      const ConvertedPoint back = forward ? engine.ConvertJgdToTokyo(out.x, out.y) : engine.ConvertTokyoToJgd(out.x, out.y);
      const double trip = std::hypot(back.x - p.x, back.y - p.y);
      EXPECT_LT(trip, kMillimetre);
      TakeLargest(c.roundTrip, trip);
    }
    EXPECT_GT(c.compared, 100);
    std::printf("chain %-4s %s: %d points within %.4f mm of cct, round trip within %.4f mm, %d next to a hole\n",
                kZones[zone].name, label, c.compared, c.largest * 1000, c.roundTrip * 1000, c.outside);
  }
}

TEST(ChainVsCct, TokyoToJgd2011) {
  Compare(true, true, RandomPoints(kBessel, 11), "Tokyo -> JGD2011");
}

TEST(ChainVsCct, Jgd2011ToTokyo) {
  Compare(true, false, RandomPoints(kGrs80, 12), "JGD2011 -> Tokyo");
}

TEST(ChainVsCct, Jgd2000ToJgd2011) {
  Compare(false, true, RandomPoints(kGrs80, 13), "JGD2000 -> JGD2011");
}

TEST(ChainVsCct, Jgd2011ToJgd2000) {
  Compare(false, false, RandomPoints(kGrs80, 14), "JGD2011 -> JGD2000");
}

// The bilinear value of the lattice's dH at lat, lon (degrees); NaN next to
// a missing node.
double LatticeHeight(const MeshLattice& lattice, double lat, double lon) {
  const double row = lat * 120 - lattice.southRow, column = lon * 80 - lattice.westColumn;
  const int i = static_cast<int>(std::floor(row)), j = static_cast<int>(std::floor(column));
  if (i < 0 || j < 0 || i + 1 >= lattice.rows || j + 1 >= lattice.columns) return NAN;
  const auto at = [&](int r, int c) {
    return static_cast<double>(lattice.dH[static_cast<std::size_t>(r) * static_cast<std::size_t>(lattice.columns) +
                                          static_cast<std::size_t>(c)]);
  };
  const double x = column - j, y = row - i;
  return at(i, j) * (1 - x) * (1 - y) + at(i, j + 1) * x * (1 - y) + at(i + 1, j) * (1 - x) * y +
         at(i + 1, j + 1) * x * y;
}

// The height correction of the chain is the height grid's bilinear dH at
// the position the first correction grid gave (read from the JGD2000 slots
// of an engine with that grid alone).
TEST(ChainVsCct, HeightsAreTheGridsBilinearValue) {
  const Grids& g = TheGrids();
  ASSERT_TRUE(g.ok) << g.error;
  QuietSink sink;
  CalcMain both(sink), firstOnly(sink);
  ASSERT_TRUE(both.LoadParameterFile(g.tky2jgd).ok);
  ASSERT_TRUE(firstOnly.LoadParameterFile(g.tky2jgd).ok);
  ASSERT_TRUE(both.LoadCorrectionGrids({g.first, g.second}).ok);
  ASSERT_TRUE(firstOnly.LoadCorrectionGrids({g.first}).ok);
  double largest = 0;
  int compared = 0;
  for (const PlanePoint& p : RandomPoints(kBessel, 15)) {
    both.SetZoneNumber(static_cast<std::int16_t>(p.zone + 1));
    firstOnly.SetZoneNumber(static_cast<std::int16_t>(p.zone + 1));
    const ConvertedPoint out = both.ConvertTokyoToJgd(p.x, p.y);
    firstOnly.ConvertTokyoToJgd(p.x, p.y);
    const double lat = DmsTextDegrees(firstOnly.Slots().LatJgd).value();
    const double lon = DmsTextDegrees(firstOnly.Slots().LonJgd).value();
    const double expected = LatticeHeight(g.secondLattice, lat, lon);
    ASSERT_EQ(out.corrections.heightCorrected, !std::isnan(expected));
    if (std::isnan(expected)) continue;
    ++compared;
    EXPECT_NEAR(out.corrections.heightShift, expected, 1e-6);
    TakeLargest(largest, std::fabs(out.corrections.heightShift - expected));
  }
  EXPECT_GT(compared, kPoints / 2);
  std::printf("chain heights: %d points within %.2e m of the grid's bilinear dH\n", compared, largest);
}

}  // namespace
}  // namespace tenkova::test
