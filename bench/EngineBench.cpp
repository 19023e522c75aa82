// The engine with a full-size synthetic grid: loading a 500,000-row file,
// both point conversions in memory, the grid lookup through the index
// against the plain linear search, and the memory the grid holds.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "datum/CalcMain.h"
#include "datum/GridCache.h"
#include "datum/GridLookup.h"
#include "datum/LoadParameterFile.h"
#include "datum/MeshCode.h"
#include "tests/support/QuietSink.h"
#include "tools/SyntheticGrid.h"

namespace tenkova {
namespace {

const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path f = TENKOVA_BENCH_DATA;
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// The main islands (about 450,000 rows), written once per build folder.
const std::filesystem::path& FullGrid() {
  static const std::filesystem::path path = [] {
    std::filesystem::path p = DataFolder() / "main-islands.par";
    if (std::filesystem::exists(p)) return p;  // deterministic: made once per build folder
    SyntheticGridOptions options;
    options.areas = MainIslands();
    WriteParameterText(p.string(), MakeSyntheticGrid(options), "Synthetic grid, main islands");
    return p;
  }();
  return path;
}

// Exactly 500,000 rows, in random order.
const std::filesystem::path& CapacityGrid() {
  static const std::filesystem::path path = [] {
    std::filesystem::path p = DataFolder() / "capacity-shuffled.par";
    if (std::filesystem::exists(p)) return p;
    SyntheticGridOptions options;
    options.areas = MainIslands();
    options.areas.push_back({26.0, 28.0, 127.0, 129.5});  // more rows to reach the capacity
    options.shuffle = true;
    auto records = MakeSyntheticGrid(options);
    records.resize(500000);
    WriteParameterText(p.string(), records, "Synthetic grid, 500000 rows");
    return p;
  }();
  return path;
}

void BM_LoadParameterFile500k(benchmark::State& state) {
  const auto& path = CapacityGrid();
  for (auto _ : state) {
    ParameterFileLoad load = ReadParameterFile(path);
    if (!load.table) state.SkipWithError(load.message.c_str());
    benchmark::DoNotOptimize(load.table->RowCount());
    state.counters["grid_bytes"] = static_cast<double>(load.table->MemoryBytes());
  }
}
BENCHMARK(BM_LoadParameterFile500k)->Unit(benchmark::kMillisecond);

// The main-islands grid from its text, and from the grid cache once the
// first load has written it: the load a run makes after the first.
void BM_LoadMainIslandsText(benchmark::State& state) {
  for (auto _ : state) {
    ParameterFileLoad load = ReadParameterFile(FullGrid());
    if (!load.table) state.SkipWithError(load.message.c_str());
    benchmark::DoNotOptimize(load.table->RowCount());
  }
}
BENCHMARK(BM_LoadMainIslandsText)->Unit(benchmark::kMillisecond);

void BM_LoadMainIslandsFromCache(benchmark::State& state) {
  const std::filesystem::path cache = DataFolder() / "grid-cache";
  LoadParameterFileCached(FullGrid(), cache);  // writes it when it is not there
  for (auto _ : state) {
    ParameterFileLoad load = LoadParameterFileCached(FullGrid(), cache);
    if (!load.fromCache) state.SkipWithError("the cache was not used");
    benchmark::DoNotOptimize(load.table->RowCount());
  }
}
BENCHMARK(BM_LoadMainIslandsFromCache)->Unit(benchmark::kMillisecond);

// Zone IX points over Kanto (inside the grid).
std::vector<ConvertedPoint> ZoneNinePoints() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-60000, 60000), y(-60000, 60000);
  std::vector<ConvertedPoint> points(4096);
  for (auto& p : points) p = {x(random), y(random), ConversionMethod::Grid};
  return points;
}

void RunPipeline(benchmark::State& state, bool forward) {
  test::QuietSink sink;
  CalcMain engine(sink);
  if (!engine.LoadParameterFile(FullGrid()).ok) state.SkipWithError("load failed");
  engine.SetZoneNumber(9);
  const auto points = ZoneNinePoints();
  std::size_t k = 0;
  for (auto _ : state) {
    const ConvertedPoint& p = points[k++ & 4095];
    const ConvertedPoint r = forward ? engine.ConvertTokyoToJgd(p.x, p.y) : engine.ConvertJgdToTokyo(p.x, p.y);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ConvertTokyoToJgd(benchmark::State& state) { RunPipeline(state, true); }
void BM_ConvertJgdToTokyo(benchmark::State& state) { RunPipeline(state, false); }
BENCHMARK(BM_ConvertTokyoToJgd);
BENCHMARK(BM_ConvertJgdToTokyo);

std::vector<std::pair<double, double>> LookupPoints() {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> lat(34.9, 36.9), lon(138.5, 140.7);
  std::vector<std::pair<double, double>> points(1024);
  for (auto& p : points) p = {lat(random), lon(random)};
  return points;
}

const GridParameterTable& LoadedFullGrid() {
  static const ParameterFileLoad load = ReadParameterFile(FullGrid());
  return *load.table;
}

void BM_LookupGridShiftIndex(benchmark::State& state) {
  const GridParameterTable& table = LoadedFullGrid();
  const auto points = LookupPoints();
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& p = points[k++ & 1023];
    benchmark::DoNotOptimize(LookupGridShift(table, p.first, p.second));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LookupGridShiftIndex);

// Lookups at a million points spread over the same region (far more meshes
// than the caches hold, as in a file's run): /0 through the table's index,
// /1 through the values by mesh the engines share.
void BM_LookupGridShiftSpread(benchmark::State& state) {
  const GridParameterTable& table = LoadedFullGrid();
  const GridValueBlocks blocks(table);
  std::mt19937 random(13);
  std::uniform_real_distribution<double> lat(34.9, 36.9), lon(138.5, 140.7);
  std::vector<std::pair<double, double>> points(std::size_t{1} << 20);
  for (auto& p : points) p = {lat(random), lon(random)};
  const bool throughBlocks = state.range(0) == 1;
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& p = points[k++ & (points.size() - 1)];
    if (throughBlocks) {
      benchmark::DoNotOptimize(LookupGridShift(table, blocks, p.first, p.second));
    } else {
      benchmark::DoNotOptimize(LookupGridShift(table, p.first, p.second));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LookupGridShiftSpread)->Arg(0)->Arg(1);

// The search without an index: from row 0 for the south-west corner, then
// from each previous corner's row, wrapping around.
std::int32_t ScanFrom(const GridParameterTable& t, std::int32_t code, std::int32_t from) {
  for (std::int32_t row = from; row < t.RowCount(); ++row)
    if (t.MeshCode(row) == code) return row;
  for (std::int32_t row = 0; row < from; ++row)
    if (t.MeshCode(row) == code) return row;
  return -1;
}

std::optional<GridShift> LinearLookup(const GridParameterTable& t, double lat, double lon) {
  const MeshPosition base = LatLon2MeshCode(lat, lon);
  const auto n = NeighbourMeshCodes(base);
  const std::int32_t sw = ScanFrom(t, base.Code, 0);
  if (sw < 0) return NoGridValue;
  const std::int32_t se = ScanFrom(t, n[0].Code, sw);
  const std::int32_t nw = se < 0 ? -1 : ScanFrom(t, n[1].Code, se);
  const std::int32_t ne = nw < 0 ? -1 : ScanFrom(t, n[2].Code, nw);
  if (ne < 0) return NoGridValue;
  return GridShift{InterpolateBilinear(t.dB(sw), t.dB(se), t.dB(nw), t.dB(ne), base.LonFraction, base.LatFraction),
                   InterpolateBilinear(t.dL(sw), t.dL(se), t.dL(nw), t.dL(ne), base.LonFraction, base.LatFraction)};
}

void BM_LookupGridShiftLinear(benchmark::State& state) {
  const GridParameterTable& table = LoadedFullGrid();
  const auto points = LookupPoints();
  std::size_t k = 0;
  for (auto _ : state) {
    const auto& p = points[k++ & 1023];
    benchmark::DoNotOptimize(LinearLookup(table, p.first, p.second));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_LookupGridShiftLinear);

}  // namespace
}  // namespace tenkova
