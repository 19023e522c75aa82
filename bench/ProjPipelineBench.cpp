// PROJ's C API on the pipeline that matches the engine's Tokyo -> JGD2000
// conversion (inverse transverse Mercator on Bessel, hgridshift, transverse
// Mercator on GRS-80, zone IX), in memory, on the same points as
// BM_ConvertTokyoToJgd and BM_ConvertJgdToTokyo of bench_engine: the
// engine's speed without the text input and output of the command line,
// beside PROJ's.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/ParToNtv2.h"
#include "tools/SyntheticGrid.h"

namespace tenkova {
namespace {

// The main islands as NTv2, written once per build folder.
const std::filesystem::path& FullGridNtv2() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path folder = TENKOVA_BENCH_DATA;
    std::filesystem::create_directories(folder);
    const std::filesystem::path par = folder / "main-islands-proj.par";
    const std::filesystem::path gsb = folder / "main-islands-proj.gsb";
    if (std::filesystem::exists(gsb)) return gsb;
    SyntheticGridOptions options;
    options.areas = MainIslands();
    WriteParameterText(par.string(), MakeSyntheticGrid(options), "Synthetic grid, main islands");
    LatticeResult read = ReadMeshLattice(par);
    std::string message;
    if (!read.ok || !WriteNtv2(read.lattice, gsb, message)) return std::filesystem::path();
    return gsb;
  }();
  return path;
}

// The points of bench_engine: zone IX, X and Y within 60 km of the origin.
std::vector<PJ_COORD> ZoneNinePoints() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-60000, 60000), y(-60000, 60000);
  std::vector<PJ_COORD> points(4096);
  for (auto& p : points) {
    const double px = x(random), py = y(random);
    p = proj_coord(py, px, 0, 0);  // easting, northing
  }
  return points;
}

void RunProj(benchmark::State& state, PJ_DIRECTION direction) {
  const std::filesystem::path& gsb = FullGridNtv2();
  if (gsb.empty()) {
    state.SkipWithError("cannot write the NTv2 grid");
    return;
  }
  const std::string zone = "+lat_0=36 +lon_0=139.83333333333333 +k_0=0.9999 +x_0=0 +y_0=0";
  const std::string definition = "+proj=pipeline +step +inv +proj=tmerc " + zone +
                                 " +a=6377397.155 +rf=299.152813 +step +proj=hgridshift +grids=" + gsb.string() +
                                 " +step +proj=tmerc " + zone + " +a=6378137 +rf=298.257222101";
  PJ_CONTEXT* context = proj_context_create();
  PJ* pipeline = proj_create(context, definition.c_str());
  if (!pipeline) {
    state.SkipWithError("PROJ refused the pipeline");
    proj_context_destroy(context);
    return;
  }
  const auto points = ZoneNinePoints();
  std::size_t k = 0;
  for (auto _ : state) {
    PJ_COORD r = proj_trans(pipeline, direction, points[k++ & 4095]);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  proj_destroy(pipeline);
  proj_context_destroy(context);
}

void BM_ProjTokyoToJgd(benchmark::State& state) { RunProj(state, PJ_FWD); }
void BM_ProjJgdToTokyo(benchmark::State& state) { RunProj(state, PJ_INV); }
BENCHMARK(BM_ProjTokyoToJgd);
BENCHMARK(BM_ProjJgdToTokyo);

}  // namespace
}  // namespace tenkova
