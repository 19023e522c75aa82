// CalcMain::LoadParameterFile on arbitrary bytes, written to a temporary
// file. Properties: it never crashes or hangs; a refusal carries a message
// that names the file; a refused load leaves the engine as it was (the same
// points convert to the same results as after the good grid loaded before
// it); an accepted one gives conversions that are finite or the failure
// result, never NaN or infinity. The file (up to 4 KB) read a byte at a time
// gives the same verdict, message, rows and content hash as in whole blocks
// (lines straddle every block edge), and an accepted table written to the
// grid cache and read back gives the same rows and searches.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "datum/GridCache.h"
#include "datum/LoadParameterFile.h"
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

  const tenkova::ParameterFileLoad whole = tenkova::ReadParameterFile(file);
  TENKOVA_FUZZ_CHECK(static_cast<bool>(whole.table) == load.ok);
  // Small inputs only: a read of one byte at a time is slow.
  for (const std::size_t block : {std::size_t{1}}) {
    if (size > 4096) break;
    const tenkova::ParameterFileLoad piece = tenkova::ReadParameterFile(file, block);
    TENKOVA_FUZZ_CHECK(static_cast<bool>(piece.table) == load.ok);
    TENKOVA_FUZZ_CHECK(piece.message == whole.message);
    if (!whole.table) continue;
    TENKOVA_FUZZ_CHECK(piece.contentHash == whole.contentHash);
    TENKOVA_FUZZ_CHECK(piece.table->RowCount() == whole.table->RowCount());
    for (std::int32_t row = 0; row < whole.table->RowCount(); ++row) {
      TENKOVA_FUZZ_CHECK(piece.table->MeshCode(row) == whole.table->MeshCode(row));
      const float values[4] = {piece.table->dB(row), piece.table->dL(row), whole.table->dB(row), whole.table->dL(row)};
      TENKOVA_FUZZ_CHECK(std::memcmp(values, values + 2, sizeof(float) * 2) == 0);
    }
  }
  if (whole.table) {
    const std::filesystem::path cache = tenkova::fuzzing::ScratchFolder() / "fuzzed.cache";
    const std::optional<tenkova::FileIdentity> identity = tenkova::IdentifyFile(file);
    const std::optional<tenkova::FileIdentity> program = tenkova::ProgramIdentity();
    TENKOVA_FUZZ_CHECK(identity.has_value() && program.has_value());
    TENKOVA_FUZZ_CHECK(
        tenkova::WriteGridCache(cache, *whole.table, {*identity, whole.contentHash, false, *program}));
    const auto cached = tenkova::ReadGridCache(cache, file, *identity);
    TENKOVA_FUZZ_CHECK(cached != nullptr);
    const tenkova::GridParameterTable& a = *whole.table;
    TENKOVA_FUZZ_CHECK(cached->RowCount() == a.RowCount());
    for (std::int32_t row = 0; row < a.RowCount(); ++row) {
      TENKOVA_FUZZ_CHECK(cached->MeshCode(row) == a.MeshCode(row));
      for (const std::int32_t from : {0, row}) {
        TENKOVA_FUZZ_CHECK(cached->FindRow(a.MeshCode(row), from) == a.FindRow(a.MeshCode(row), from));
        TENKOVA_FUZZ_CHECK(cached->FindRow(a.MeshCode(row) + 1, from) == a.FindRow(a.MeshCode(row) + 1, from));
      }
    }
  }
  return 0;
}
