// tenkova-makegrid: writes a synthetic parameter file.
//
//   tenkova-makegrid [--seed N] [--shuffle] [--holes N] [--hole-size N]
//                    [--hole-at LAT LON]... [--area LAT0 LAT1 LON0 LON1]... OUT.par
//
// --holes N removes N square holes at random, --hole-at one whose south-west
// corner is LAT, LON (degrees); both hole-size corners on a side (default 3).
//
// Without --area the grid covers the four main islands (about 450,000 rows).

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "tools/SyntheticGrid.h"

int main(int argc, char** argv) {
  using namespace tenkova;
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  SyntheticGridOptions options;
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
      } else if (out.empty() && !a.empty() && a[0] != '-') {
        out = a;
      } else {
        throw std::invalid_argument(a);
      }
    }
  } catch (const std::exception&) {
    out.clear();
  }
  if (out.empty()) {
    std::fprintf(stderr,
                 "usage: tenkova-makegrid [--seed N] [--shuffle] [--holes N] [--hole-size N]\n"
                 "                        [--hole-at LAT LON]... [--area LAT0 LAT1 LON0 LON1]... OUT.par\n");
    return 2;
  }
  if (options.areas.empty()) options.areas = MainIslands();
  const auto records = MakeSyntheticGrid(options);
  const std::string title = "Synthetic grid, tenkova-makegrid, seed " + std::to_string(options.seed);
  if (!WriteParameterText(out, records, title)) {
    std::fprintf(stderr, "tenkova-makegrid: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%zu records written to %s\n", records.size(), out.c_str());
  return 0;
}
