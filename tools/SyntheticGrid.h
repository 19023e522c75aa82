#pragma once
// Synthetic parameter grids: mesh corners over chosen areas with a smooth
// correction field of realistic size (dB +10" to +13", dL -8" to -14"),
// deterministic for a seed. They stand in for the authority's file, which
// cannot be shipped, in benchmarks and test fixtures.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tenkova {

// An area, rounded to the lattice of mesh corners (datum/MeshCode.h: 30" of
// latitude, 45" of longitude), both ends included.
struct MeshArea {
  double lat0, lat1;  // degrees north
  double lon0, lon1;  // degrees east
};

struct SyntheticGridOptions {
  std::vector<MeshArea> areas;  // their union is covered
  std::uint32_t seed = 1;
  int holes = 0;         // square holes of holeSize x holeSize missing corners, at random
  int holeSize = 3;
  std::vector<std::pair<double, double>> holesAt;  // holes with their south-west corner here (degrees)
  bool shuffle = false;  // rows in random order instead of ascending code
};

struct SyntheticRecord {
  std::int32_t code;
  double dB, dL;  // seconds of arc
};

// Areas approximating Japan's four main islands: about 450,000 corners.
std::vector<MeshArea> MainIslands();

std::vector<SyntheticRecord> MakeSyntheticGrid(const SyntheticGridOptions& options);

// Two header lines, then "code dB dL" with five decimals, CR LF line ends.
bool WriteParameterText(const std::string& path, const std::vector<SyntheticRecord>& records,
                        const std::string& title);

}  // namespace tenkova
