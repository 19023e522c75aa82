// CalcMain::LoadCorrectionGrids on arbitrary bytes, written to a temporary
// file. Properties: it never crashes or hangs; a refusal carries a message
// that names the file and leaves the engine's grids as they were; an
// accepted grid gives conversions (there and back, without the TKY2JGD
// step) that are finite or the failure result, never NaN or infinity.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "datum/CalcMain.h"
#include "datum/CorrectionChain.h"
#include "fuzz/EngineFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/QuietSink.h"

namespace {

// Points around the zone IX origin (36 N, 139 50' E), where the seeds' meshes lie.
constexpr double kPoints[][2] = {{0, 0}, {-1234.678, 2345.789}, {25000.5, -28000.25}};

bool Finite(const tenkova::ConvertedPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = tenkova::fuzzing::ScratchFolder() / "fuzzed-correction.par";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  TENKOVA_FUZZ_CHECK(out != nullptr);
  if (size > 0) TENKOVA_FUZZ_CHECK(std::fwrite(data, 1, size, out) == size);
  TENKOVA_FUZZ_CHECK(std::fclose(out) == 0);

  static tenkova::test::QuietSink sink;
  static tenkova::CalcMain engine(sink);
  static bool prepared = false;
  if (!prepared) {
    TENKOVA_FUZZ_CHECK(engine.LoadCorrectionGrids({}).ok);
    engine.SetZoneNumber(9);
    engine.SetDatumShift(false);
    prepared = true;
  }
  const std::size_t before = engine.Corrections().size();
  const tenkova::LoadResult load = engine.LoadCorrectionGrids({file, file});
  if (!load.ok) {
    TENKOVA_FUZZ_CHECK(load.message.find("fuzzed-correction.par") != std::string::npos);
    TENKOVA_FUZZ_CHECK(engine.Corrections().size() == before);
    return 0;
  }
  TENKOVA_FUZZ_CHECK(engine.Corrections().size() == 2);
  for (const auto& p : kPoints) {
    const tenkova::ConvertedPoint there = engine.ConvertTokyoToJgd(p[0], p[1]);
    const tenkova::ConvertedPoint back = engine.ConvertJgdToTokyo(p[0], p[1]);
    TENKOVA_FUZZ_CHECK(Finite(there));
    TENKOVA_FUZZ_CHECK(Finite(back));
    TENKOVA_FUZZ_CHECK(std::isfinite(there.corrections.heightShift));
    TENKOVA_FUZZ_CHECK(std::isfinite(back.corrections.heightShift));
  }
  return 0;
}
