#include "tests/platform/DigitGrid.h"

#include <cstdio>
#include <cstdlib>

#include "common/Platform.h"
#include "datum/MeshCode.h"

namespace tenkova {

namespace {

// The grid's extent in mesh steps: 30" of latitude and 45" of longitude.
constexpr int kSouthRow = 4260;  // 35°30' = 4260 × 30"
constexpr int kRows = 120;       // up to 36°30'
constexpr int kWestColumn = 3140;  // 139°15' = 100° + 3140 × 45"
constexpr int kColumns = 100;      // up to 140°30'

// Holes of 3 × 4 meshes every 37 rows and 29 columns.
bool IsHole(int row, int column) { return row % 37 >= 30 && row % 37 < 33 && column % 29 >= 20 && column % 29 < 24; }

// n hundred-thousandths as text with five decimals ("-11.52341").
void AppendSeconds(char*& out, long n) {
  out += std::sprintf(out, " %s%ld.%05ld", n < 0 ? "-" : "", std::labs(n) / 100000, std::labs(n) % 100000);
}

}  // namespace

bool WriteDigitGrid(const std::filesystem::path& path) {
  std::FILE* file = OpenFile(path, "wb");
  if (file == nullptr) return false;
  std::fputs("SYNTHETIC TEST GRID - NOT FOR SURVEYS\r\n", file);
  std::fputs("MeshCode dB(sec) dL(sec)\r\n", file);
  char line[64];
  for (int row = 0; row < kRows; ++row) {
    const int latUnits = kSouthRow + row;  // 30" steps from the equator
    for (int column = 0; column < kColumns; ++column) {
      if (IsHole(row, column)) continue;
      const int lonUnits = kWestColumn + column;  // 45" steps from 100°E; the lattice counts from 0°
      const long code = MeshCodeOfCorner({latUnits, 100 * kMeshColumnsPerDegree + lonUnits});
      // A smooth field with a small irregular part, in 1e-5 seconds of arc.
      const long dB = 1000000L + 1000L * row + 37L * column + (row * column) % 97;
      const long dL = -(800000L + 500L * column + 41L * row + (row * 7 + column * 3) % 89);
      char* out = line;
      out += std::sprintf(out, "%ld", code);
      AppendSeconds(out, dB);
      AppendSeconds(out, dL);
      *out++ = '\r';
      *out++ = '\n';
      std::fwrite(line, 1, static_cast<std::size_t>(out - line), file);
    }
  }
  return std::fclose(file) == 0;
}

}  // namespace tenkova
