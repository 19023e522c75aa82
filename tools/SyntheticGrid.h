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

// An area in whole mesh steps: latitude in 30" steps (1/120 degree),
// longitude in 45" steps (1/80 degree), both ends included.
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

// The mesh code whose south-west corner is latitude i/120 and longitude
// j/80 degrees, from the integers alone.
std::int32_t MeshCodeOfCorner(int i, int j);

// Two header lines, then "code dB dL" with five decimals, CR LF line ends.
bool WriteParameterText(const std::string& path, const std::vector<SyntheticRecord>& records,
                        const std::string& title);

}  // namespace tenkova
