/*
 * Builds a made-up grid of corrections and writes it as text. MakeSyntheticCorrections collects
 * the area's lattice corners in a set, cuts the random and then the fixed holes out of it, and
 * gives each remaining corner a displacement in metres, which it converts to seconds of arc where
 * needed. WriteCorrectionText prints such records. Both calls need the same columns value, since
 * it decides which slots of a record are filled and how many are printed.
 */
#include "tools/SyntheticCorrections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "common/NumberPattern.h"
#include "common/Platform.h"
#include "datum/MeshCode.h"

namespace tenkova {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Metres per second of arc along a meridian (near enough for made-up data).
constexpr double kMetresPerSecond = 30.87;

// 0 at the ends of [0, 1] and beyond, 1 in the middle, smooth in between.
double Taper(double a) {
  // Beyond [0, 1] the squared sine would rise again, so the zeros of the margin depend on this
  // test.
  if (a <= 0 || a >= 1) return 0;
  const double s = std::sin(kPi * a);
  return s * s;
}

}  // namespace

std::vector<SyntheticCorrection> MakeSyntheticCorrections(const SyntheticCorrectionOptions& options) {
  const MeshArea& a = options.area;
  const int i0 = static_cast<int>(std::lround(a.lat0 * kMeshRowsPerDegree)), i1 = static_cast<int>(std::lround(a.lat1 * kMeshRowsPerDegree));
  const int j0 = static_cast<int>(std::lround(a.lon0 * kMeshColumnsPerDegree)), j1 = static_cast<int>(std::lround(a.lon1 * kMeshColumnsPerDegree));
  const int m = options.marginMeshes;
  std::set<std::pair<int, int>> corners;
  for (int i = i0; i <= i1; ++i)
    for (int j = j0; j <= j1; ++j) corners.insert({i, j});

  std::mt19937 random(options.seed);
  // Drawn before the holes, so a seed keeps its field whatever the number of holes. Each phase
  // lies in 0 to 6.282, about one full turn.
  const double phase0 = static_cast<double>(random() % 6283) / 1000;
  const double phase1 = static_cast<double>(random() % 6283) / 1000;
  const double phase2 = static_cast<double>(random() % 6283) / 1000;
  const int innerRows = i1 - i0 - 2 * m, innerColumns = j1 - j0 - 2 * m;
  // Keeps both divisors below positive. With 44 inner rows and holeSize 3 the row offset is 0 to
  // 40, so a hole ends at offset 42 at most and stays out of the margin.
  if (innerRows > options.holeSize && innerColumns > options.holeSize) {
    for (int h = 0; h < options.holes; ++h) {
      const int i = i0 + m + static_cast<int>(random() % static_cast<unsigned>(innerRows - options.holeSize));
      const int j = j0 + m + static_cast<int>(random() % static_cast<unsigned>(innerColumns - options.holeSize));
      for (int di = 0; di < options.holeSize; ++di)
        for (int dj = 0; dj < options.holeSize; ++dj) corners.erase({i + di, j + dj});
    }
  }
  // These holes are not held to the inner area: they may cut into the margin, and erasing a corner
  // that is not in the set does nothing.
  for (const auto& [lat, lon] : options.holesAt) {
    const int i = static_cast<int>(std::lround(lat * kMeshRowsPerDegree)), j = static_cast<int>(std::lround(lon * kMeshColumnsPerDegree));
    for (int di = 0; di < options.holeSize; ++di)
      for (int dj = 0; dj < options.holeSize; ++dj) corners.erase({i + di, j + dj});
  }

  std::vector<SyntheticCorrection> records;
  records.reserve(corners.size());
  for (const auto& [i, j] : corners) {
    const double lat = i / static_cast<double>(kMeshRowsPerDegree), lon = j / static_cast<double>(kMeshColumnsPerDegree);
    // The fraction runs from 0 at the inner edge of one margin to 1 at the other: with 44 inner
    // rows, row i0 + m + 22 gives 0.5 and the full weight of 1.
    const double w = Taper(static_cast<double>(i - i0 - m) / (i1 - i0 - 2 * m)) *
                     Taper(static_cast<double>(j - j0 - m) / (j1 - j0 - 2 * m));
    // The displacement turns slowly across the area; its size follows the taper.
    const double direction = phase0 + 0.8 * std::sin(3 * lat + phase1);
    const double north = options.metresHorizontal * w * std::cos(direction);
    const double east = options.metresHorizontal * w * std::sin(direction);
    // The bracket stays within 0.4 and 1, so the height change is never upward and never exceeds
    // metresVertical.
    const double up = -options.metresVertical * w * (0.7 + 0.3 * std::sin(4 * lon + phase2));
    const double dB = north / kMetresPerSecond;
    // Meridians converge, so a second of longitude is shorter: at 35 degrees 5 m is about 0.198
    // seconds east, against 0.162 north.
    const double dL = east / (kMetresPerSecond * std::cos(lat * kPi / 180));
    SyntheticCorrection r{MeshCodeOfCorner({i, j}), {0, 0, 0}};
    if (options.columns == 1) {
      r.values[0] = up;
    } else {
      r.values[0] = dB;
      r.values[1] = dL;
      if (options.columns == 3) r.values[2] = up;
    }
    records.push_back(r);
  }
  std::sort(records.begin(), records.end(),
            [](const SyntheticCorrection& x, const SyntheticCorrection& y) { return x.code < y.code; });
  return records;
}

bool WriteCorrectionText(const std::string& path, const std::vector<SyntheticCorrection>& records,
                         const SyntheticCorrectionOptions& options) {
  std::FILE* file = OpenFile(PathFromUtf8(path), "wb");
  if (!file) return false;
  const char* columns = options.columns == 1   ? "MeshCode dH(m)"
                        : options.columns == 2 ? "MeshCode dB(sec) dL(sec)"
                                               : "MeshCode dB(sec) dL(sec) dH(m)";
  const NumberPattern fiveDecimals("0.00000");
  std::string text = "Synthetic correction grid (tenkova-makegrid, seed " + std::to_string(options.seed) +
                     "): made-up values, not an authority file\r\n";
  // The title and the column line already make two, so headerLines = 4 adds notes 1 and 2.
  for (int k = 2; k < options.headerLines; ++k) {
    text += "Note " + std::to_string(k - 1) + ": area ";
    fiveDecimals.AppendTo(text, options.area.lat0);
    text += " to ";
    fiveDecimals.AppendTo(text, options.area.lat1);
    text += " N, margin " + std::to_string(options.marginMeshes) + " meshes\r\n";
  }
  text += columns;
  text += "\r\n";
  for (const SyntheticCorrection& r : records) {
    text += std::to_string(r.code);
    for (int k = 0; k < options.columns; ++k) {
      text += "  ";
      fiveDecimals.AppendTo(text, r.values[k]);
    }
    text += "\r\n";
    if (text.size() > (1 << 20)) {
      std::fwrite(text.data(), 1, text.size(), file);
      text.clear();
    }
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first so that the file is closed even when the last write failed.
  return std::fclose(file) == 0 && written;
}

}  // namespace tenkova
