// CalcMain::LoadParameterFile on arbitrary bytes, written to a temporary
// file. Properties: it never crashes or hangs; a refusal carries a message
// that names the file; a refused load leaves the engine as it was (the same
// points convert to the same results as after the good grid loaded before
// it); an accepted one gives conversions that are finite or the failure
// result, never NaN or infinity.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "fuzz/EngineFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/QuietSink.h"

namespace {

using tenkova::ConvertedPoint;

// Points around the zone IX origin, inside the small synthetic grid.
constexpr double kPoints[][2] = {{0, 0}, {-1234.678, 2345.789}, {2500.5, -2800.25}};

bool Same(const ConvertedPoint& a, const ConvertedPoint& b) {
  return a.method == b.method && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

bool Finite(const ConvertedPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = tenkova::fuzzing::ScratchFolder() / "fuzzed.par";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  TENKOVA_FUZZ_CHECK(out != nullptr);
  if (size > 0) TENKOVA_FUZZ_CHECK(std::fwrite(data, 1, size, out) == size);
  TENKOVA_FUZZ_CHECK(std::fclose(out) == 0);

  // One engine for every input, as in the program: each run reloads. The
  // good grid is loaded again only when a fuzzed file was taken.
  static tenkova::test::QuietSink sink;
  static tenkova::CalcMain engine(sink);
  static bool good = false;
  static ConvertedPoint before[3][2];
  if (!good) {
    TENKOVA_FUZZ_CHECK(engine.LoadParameterFile(tenkova::fuzzing::SmallGridFile()).ok);
    engine.SetZoneNumber(9);
    for (int i = 0; i < 3; ++i) {
      before[i][0] = engine.ConvertTokyoToJgd(kPoints[i][0], kPoints[i][1]);
      before[i][1] = engine.ConvertJgdToTokyo(kPoints[i][0], kPoints[i][1]);
    }
    good = true;
  }

  const tenkova::LoadResult load = engine.LoadParameterFile(file);
  for (int i = 0; i < 3; ++i) {
    const ConvertedPoint there = engine.ConvertTokyoToJgd(kPoints[i][0], kPoints[i][1]);
    const ConvertedPoint back = engine.ConvertJgdToTokyo(kPoints[i][0], kPoints[i][1]);
    if (load.ok) {
      TENKOVA_FUZZ_CHECK(Finite(there));
      TENKOVA_FUZZ_CHECK(Finite(back));
    } else {
      TENKOVA_FUZZ_CHECK(Same(there, before[i][0]));
      TENKOVA_FUZZ_CHECK(Same(back, before[i][1]));
    }
  }
  if (!load.ok) TENKOVA_FUZZ_CHECK(load.message.find("fuzzed.par") != std::string::npos);
  if (load.ok) good = false;
  return 0;
}
