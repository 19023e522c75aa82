// Both point conversions of the engine on arbitrary doubles, in every zone,
// with the synthetic grid loaded. The first byte picks the zone (1 to 19),
// then come X and Y as raw doubles. Properties: no crash and no hang; for a
// finite input the result is finite (the failure result -9999 counts as
// finite), and through the record rewrite the line never gets a "NaN" or
// "Inf"; a result marked Failed is exactly (-9999, -9999).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "batch/ConversionRequest.h"
#include "batch/OutputPattern.h"
#include "batch/RecordRewrite.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "common/PlaneZones.h"
#include "datum/CalcMain.h"
#include "fuzz/EngineFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/QuietSink.h"

namespace {

using tenkova::ConvertedPoint;

void Check(const ConvertedPoint& p) {
  if (p.method == tenkova::ConversionMethod::Failed) {
    TENKOVA_FUZZ_CHECK(p.x == tenkova::kFailedCoordinate && p.y == tenkova::kFailedCoordinate);
  }
  TENKOVA_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17) return 0;
  static tenkova::test::QuietSink sink;
  static tenkova::CalcMain engine(sink);
  static const bool loaded = engine.LoadParameterFile(tenkova::fuzzing::SyntheticGridFile()).ok;
  TENKOVA_FUZZ_CHECK(loaded);

  const auto zone = static_cast<std::int16_t>(tenkova::kFirstZoneNumber + data[0] % tenkova::kLastZoneNumber);
  double x, y;
  std::memcpy(&x, data + 1, sizeof x);
  std::memcpy(&y, data + 9, sizeof y);
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;  // the record rewrite reads only finite numbers
  engine.SetZoneNumber(zone);
  Check(engine.ConvertTokyoToJgd(x, y));
  Check(engine.ConvertJgdToTokyo(x, y));

  // The same point as the record rewrite meets it: X and Y as text.
  static const tenkova::NumberPattern pattern = tenkova::OutputPattern(6);
  std::string line = "A01,1,P,";
  line += tenkova::GeneralText(x) + "," + tenkova::GeneralText(y) + ",0,";
  for (const tenkova::PointConversion& conversion : {engine.TokyoToJgd(), engine.JgdToTokyo()}) {
    std::string out;
    tenkova::RewriteRecord(line, pattern, conversion, out);
    TENKOVA_FUZZ_CHECK(out.find("NaN") == std::string::npos && out.find("Inf") == std::string::npos);
  }
  return 0;
}
