/*
 * Builds SIMA and parameter file texts in memory, and reads and writes whole files byte for byte.
 * The texts depend on the arguments alone, so a test can call SimaFile again with the same
 * arguments to get the bytes it expects in a backup. ReadFolder takes a snapshot through ReadFile,
 * and comparing two snapshots shows changed, added and removed files.
 */
#include "tests/hardening/SyntheticData.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "datum/MeshCode.h"

namespace tenkova::hardening {

namespace {

// CP932 bytes of a few point names: "ﾃｽﾄ" (half-width katakana), "点" and
// "基準点" (kanji), "ポイント" (full-width katakana).
const char* const kNames[] = {"\xC3\xBD\xC4", "\x93\x5F", "\x8A\xEE\x8F\x80\x93\x5F", "\x83\x7C\x83\x43\x83\x93\x83\x67"};

// snprintf's count becomes the length appended, so the formatted text must fit in line.
void Append(std::string& out, const char* format, double a, double b, double c) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, format, a, b, c);
  out.append(line, static_cast<std::size_t>(n));
}

}  // namespace

std::string SimaFile(std::int32_t records, std::uint32_t seed, double halfWidth) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-halfWidth, halfWidth);
  std::uniform_real_distribution<double> height(0.0, 900.0);
  std::string out;
  out += "G00,01,\x83\x65\x83\x58\x83\x67\x8C\xBB\x8F\xEA,\r\n";  // "テスト現場"
  out += "Z00,\x8D\xC0\x95\x57\x83\x66\x81\x5B\x83\x5E,\r\n";      // "座標データ"
  out += "A00,\r\n";
  for (std::int32_t i = 1; i <= records; ++i) {
    // The names take turns by number: record 1 gets kNames[1], record 4 gets kNames[0].
    out += "A01," + std::to_string(i) + "," + kNames[i % 4] + std::to_string(i) + ",";
    Append(out, "%.3f,%.3f,%.3f,", coordinate(random), coordinate(random), height(random));
    if (i % 3 == 0) out += "\x94\xF5\x8D\x6C";  // a remark, "備考"
    out += "\r\n";
    // Closes the block of points, puts a D00 record after it and opens a new block, so that the
    // A99 after the loop has an A00 to close. With 50 records the last block is empty.
    if (i % 50 == 0) out += "A99,\r\nD00,1," + std::to_string(i) + ",\r\nA00,\r\n";
  }
  out += "A99,\r\n";
  return out;
}

std::string GridFile(double latSouth, double latNorth, double lonWest, double lonEast) {
  std::string out = "JGD2000-TokyoDatum Ver.2.1.2 (synthetic test grid, not for survey use)\r\n";
  out += "MeshCode dB(sec) dL(sec)\r\n";
  // Rows from the equator, columns from 100 deg east: the lattice of mesh
  // corners counts its columns from 0 deg.
  constexpr std::int32_t kColumnOf100East = 100 * kMeshColumnsPerDegree;
  // Rounded, not cut off: a limit such as 35.5 + 125 / 120.0 has no exact double, and a product
  // just below a whole number would lose a row.
  const auto latFrom = static_cast<std::int32_t>(std::lround(latSouth * kMeshRowsPerDegree));
  const auto latTo = static_cast<std::int32_t>(std::lround(latNorth * kMeshRowsPerDegree));
  const auto lonFrom = static_cast<std::int32_t>(std::lround((lonWest - 100) * kMeshColumnsPerDegree));
  const auto lonTo = static_cast<std::int32_t>(std::lround((lonEast - 100) * kMeshColumnsPerDegree));
  // Mesh-code order: first-order band, second-order, then third-order digits;
  // collect and sort to keep it simple.
  std::map<std::int32_t, std::pair<double, double>> rows;
  // The upper limits are left out, so each mesh is named by its south-west corner and the north
  // and east edges add no row.
  for (std::int32_t i = latFrom; i < latTo; ++i) {
    for (std::int32_t j = lonFrom; j < lonTo; ++j) {
      const double lat = i / static_cast<double>(kMeshRowsPerDegree);
      const double lon = 100 + j / static_cast<double>(kMeshColumnsPerDegree);
      const double dB = 11.6 + 0.35 * (lat - 36) + 0.02 * std::sin(lon * 9);
      const double dL = -11.8 + 0.25 * (lon - 139.8) - 0.03 * std::cos(lat * 7);
      // The map's order by code is the order of the rows in the file; i and j alone would give
      // plain lattice order.
      rows[MeshCodeOfCorner({i, kColumnOf100East + j})] = {dB, dL};
    }
  }
  char line[64];
  for (const auto& [code, shift] : rows) {
    const int n = std::snprintf(line, sizeof line, "%d   %.5f  %.5f\r\n", code, shift.first, shift.second);
    out.append(line, static_cast<std::size_t>(n));
  }
  return out;
}

// At 120 rows and 80 columns to the degree this is 120 by 100 meshes, 12,000 rows.
std::string ZoneNineGrid() { return GridFile(35.5, 36.5, 139.25, 140.5); }

FolderBytes ReadFolder(const std::filesystem::path& folder) {
  FolderBytes files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Subfolders are skipped, not searched.
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary, so that CR LF and CP932 bytes reach the disk as they are.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tenkova::hardening
