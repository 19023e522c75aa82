/*
 * Generates a made-up parameter grid and writes it as text. MakeSyntheticGrid gathers the corners
 * of the areas in a set, removes the holes, asks Field for the values at each corner left, and
 * returns the records by ascending code or shuffled. WriteParameterText prints records in the
 * order it is given them.
 */
#include "tools/SyntheticGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "common/NumberPattern.h"
#include "common/Platform.h"
#include "datum/MeshCode.h"

namespace tenkova {

std::vector<MeshArea> MainIslands() {
  // The boxes may overlap or share edges, as Shikoku and Chugoku do between 34.0 and 34.3 north;
  // the set in MakeSyntheticGrid keeps such corners once.
  return {
      {31.2, 33.9, 129.7, 131.9},   // Kyushu
      {32.8, 34.3, 132.5, 134.7},   // Shikoku
      {34.0, 35.6, 131.0, 136.0},   // Chugoku, Kinki
      {34.8, 37.0, 136.0, 140.8},   // Chubu, Kanto
      {37.0, 41.5, 139.8, 141.8},   // Tohoku
      {41.5, 42.5, 140.0, 141.0},   // Oshima peninsula
      {42.0, 44.5, 141.0, 145.0},   // Hokkaido
  };
}

namespace {

// A smooth field: slow waves whose phases depend on the seed.
struct Field {
  explicit Field(std::uint32_t seed) {
    std::mt19937 random(seed);
    for (double& phase : phases) phase = static_cast<double>(random() % 6283) / 1000;
  }
  double phases[4];

  SyntheticRecord At(double lat, double lon) const {
    // f and g both stay within 0 and 1, which bounds dB to 10 to 13 and dL to -14 to -8.
    const double f = 0.5 + 0.25 * std::sin(0.9 * lat + phases[0]) + 0.25 * std::sin(0.7 * lon + phases[1]);
    const double g = 0.5 + 0.25 * std::cos(0.8 * lat + phases[2]) + 0.25 * std::sin(0.6 * lon + phases[3]);
    // The code is left 0 here; MakeSyntheticGrid fills it in.
    return {0, 10 + 3 * f, -8 - 6 * g};
  }
};

}  // namespace

std::vector<SyntheticRecord> MakeSyntheticGrid(const SyntheticGridOptions& options) {
  // Corners as (row, column) of the lattice of mesh corners, sorted by code
  // at the end.
  constexpr int kRows = kMeshRowsPerDegree;
  constexpr int kColumns = kMeshColumnsPerDegree;
  std::set<std::pair<int, int>> corners;
  for (const MeshArea& a : options.areas) {
    // Rounding keeps a product that falls just under a whole number from losing a row: 31.2 to
    // 33.9 gives rows 3744 to 4068, both included.
    const int i0 = static_cast<int>(std::lround(a.lat0 * kRows)), i1 = static_cast<int>(std::lround(a.lat1 * kRows));
    const int j0 = static_cast<int>(std::lround(a.lon0 * kColumns)),
              j1 = static_cast<int>(std::lround(a.lon1 * kColumns));
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) corners.insert({i, j});
  }
  std::mt19937 random(options.seed);
  if (options.holes > 0 && !corners.empty()) {
    // A copy taken before any hole is cut, so the draws do not depend on earlier erasures. A hole
    // extends north and east from the drawn corner, and removes fewer corners where it overlaps
    // another or passes the edge.
    const std::vector<std::pair<int, int>> all(corners.begin(), corners.end());
    for (int h = 0; h < options.holes; ++h) {
      const auto centre = all[random() % all.size()];
      for (int di = 0; di < options.holeSize; ++di)
        for (int dj = 0; dj < options.holeSize; ++dj) corners.erase({centre.first + di, centre.second + dj});
    }
  }
  for (const auto& [lat, lon] : options.holesAt) {
    const int i0 = static_cast<int>(std::lround(lat * kRows)), j0 = static_cast<int>(std::lround(lon * kColumns));
    for (int di = 0; di < options.holeSize; ++di)
      for (int dj = 0; dj < options.holeSize; ++dj) corners.erase({i0 + di, j0 + dj});
  }
  // Field runs its own generator from the seed, so the number of holes does not alter the values.
  const Field field(options.seed);
  std::vector<SyntheticRecord> records;
  records.reserve(corners.size());
  for (const auto& [i, j] : corners) {
    SyntheticRecord r = field.At(i / static_cast<double>(kRows), j / static_cast<double>(kColumns));
    r.code = MeshCodeOfCorner({i, j});
    records.push_back(r);
  }
  std::sort(records.begin(), records.end(),
            [](const SyntheticRecord& a, const SyntheticRecord& b) { return a.code < b.code; });
  if (options.shuffle) {
    // Swaps the last of the first k records with a random one among them, for k down to 2. It
    // starts from the sorted order, so the result is repeatable for the same options.
    for (std::size_t k = records.size(); k > 1; --k) std::swap(records[k - 1], records[random() % k]);
  }
  return records;
}

bool WriteParameterText(const std::string& path, const std::vector<SyntheticRecord>& records,
                        const std::string& title) {
  // Binary mode, because text mode on Windows would turn the CR LF written below into CR CR LF.
  std::FILE* file = OpenFile(PathFromUtf8(path), "wb");
  if (!file) return false;
  const NumberPattern seconds("0.00000");
  std::string text = title + "\r\nMeshCode   dB(sec)   dL(sec)\r\n";
  for (const SyntheticRecord& r : records) {
    text += std::to_string(r.code);
    text += "   ";
    seconds.AppendTo(text, r.dB);
    text += "  ";
    seconds.AppendTo(text, r.dL);
    text += "\r\n";
    if (text.size() > (1 << 20)) {
      std::fwrite(text.data(), 1, text.size(), file);
      text.clear();
    }
  }
  std::fwrite(text.data(), 1, text.size(), file);
  return std::fclose(file) == 0;
}

}  // namespace tenkova
