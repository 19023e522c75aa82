// tenkova-makegrid: writes a synthetic parameter file, or a synthetic
// correction grid.
//
//   tenkova-makegrid [--seed N] [--shuffle] [--holes N] [--hole-size N]
//                    [--hole-at LAT LON]... [--area LAT0 LAT1 LON0 LON1]... OUT.par
//   tenkova-makegrid --correction horizontal|height|both --area LAT0 LAT1 LON0 LON1
//                    [--seed N] [--margin N] [--header-lines N] [--holes N]
//                    [--hole-size N] [--hole-at LAT LON]... OUT.par
//
// --holes N removes N square holes at random, --hole-at one whose south-west
// corner is LAT, LON (degrees); both hole-size corners on a side (default 3).
//
// Without --area the parameter file covers the four main islands (about
// 450,000 rows). A correction grid covers its one area: a smooth displacement
// of up to 5 m horizontally (dB dL) and 1 m vertically (dH), a margin of N
// meshes of zeros along the edges (default 8), one hole unless --holes says
// otherwise, and N header lines (default 2).

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "tools/SyntheticCorrections.h"
#include "tools/SyntheticGrid.h"

namespace {

constexpr const char* kUsage =
    "usage: tenkova-makegrid [--seed N] [--shuffle] [--holes N] [--hole-size N]\n"
    "                        [--hole-at LAT LON]... [--area LAT0 LAT1 LON0 LON1]... OUT.par\n"
    "       tenkova-makegrid --correction horizontal|height|both --area LAT0 LAT1 LON0 LON1\n"
    "                        [--seed N] [--margin N] [--header-lines N] [--holes N]\n"
    "                        [--hole-size N] [--hole-at LAT LON]... OUT.par\n";

int ColumnsOf(const std::string& kind) {
  if (kind == "height") return 1;
  if (kind == "horizontal") return 2;
  if (kind == "both") return 3;
  throw std::invalid_argument(kind);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tenkova;
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  SyntheticGridOptions options;
  SyntheticCorrectionOptions correction;
  bool isCorrection = false;
  bool holesGiven = false;
  std::string out;
  try {
    for (std::size_t k = 1; k < args.size(); ++k) {
      const std::string& a = args[k];
      auto next = [&]() -> const std::string& {
        if (k + 1 >= args.size()) throw std::invalid_argument(a);
        return args[++k];
      };
      if (a == "--seed") {
        options.seed = static_cast<std::uint32_t>(std::stoul(next()));
      } else if (a == "--shuffle") {
        options.shuffle = true;
      } else if (a == "--holes") {
        options.holes = std::stoi(next());
        holesGiven = true;
      } else if (a == "--hole-at") {
        const double lat = std::stod(next());
        options.holesAt.push_back({lat, std::stod(next())});
      } else if (a == "--hole-size") {
        options.holeSize = std::stoi(next());
      } else if (a == "--area") {
        MeshArea area{};
        area.lat0 = std::stod(next());
        area.lat1 = std::stod(next());
        area.lon0 = std::stod(next());
        area.lon1 = std::stod(next());
        options.areas.push_back(area);
      } else if (a == "--correction") {
        correction.columns = ColumnsOf(next());
        isCorrection = true;
      } else if (a == "--margin") {
        correction.marginMeshes = std::stoi(next());
      } else if (a == "--header-lines") {
        correction.headerLines = std::stoi(next());
        if (correction.headerLines < 2) throw std::invalid_argument(a);
      } else if (out.empty() && !a.empty() && a[0] != '-') {
        out = a;
      } else {
        throw std::invalid_argument(a);
      }
    }
    if (isCorrection && (options.areas.size() != 1 || options.shuffle)) throw std::invalid_argument("--area");
  } catch (const std::exception&) {
    out.clear();
  }
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::size_t count = 0;
  bool written = false;
  if (isCorrection) {
    correction.area = options.areas.front();
    correction.seed = options.seed;
    if (holesGiven) correction.holes = options.holes;
    correction.holeSize = options.holeSize;
    correction.holesAt = options.holesAt;
    const auto records = MakeSyntheticCorrections(correction);
    count = records.size();
    written = WriteCorrectionText(out, records, correction);
  } else {
    if (options.areas.empty()) options.areas = MainIslands();
    const auto records = MakeSyntheticGrid(options);
    count = records.size();
    const std::string title = "Synthetic grid, tenkova-makegrid, seed " + std::to_string(options.seed);
    written = WriteParameterText(out, records, title);
  }
  if (!written) {
    std::fprintf(stderr, "tenkova-makegrid: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%zu records written to %s\n", count, out.c_str());
  return 0;
}
