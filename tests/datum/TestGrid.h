#pragma once
// Parameter files and grid tables made by the tests themselves, in a
// temporary folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "datum/GridParameterTable.h"
#include "datum/MeshCode.h"

namespace tenkova::test {

struct GridRecord {
  std::int32_t code;
  double dB, dL;
};

// A folder of its own per test and process (other builds may run the same
// test at the same time), removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("tenkova-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(random()) + std::to_string(random()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Two header lines, then one record per line.
inline void WriteParameterFile(const std::filesystem::path& path, const std::vector<GridRecord>& records) {
  std::string text = "JGD2000-TokyoDatum Ver.2.1.2\r\nMeshCode dB(sec)  dL(sec)\r\n";
  char line[96];
  for (const GridRecord& r : records) {
    std::snprintf(line, sizeof line, "%d %9.5f %9.5f\r\n", r.code, r.dB, r.dL);
    text += line;
  }
  WriteText(path, text);
}

// The third-order mesh whose south-west corner is lat, lon (degrees, on a
// mesh corner up to rounding).
inline std::int32_t CodeAt(double lat, double lon) { return LatLon2MeshCode(lat, lon).Code; }

// Every mesh corner of [lat0, lat1] x [lon0, lon1] (degrees), with values
// from field(lat, lon) and without the corners hole(lat, lon) names.
inline std::vector<GridRecord> MakeGrid(double lat0, double lat1, double lon0, double lon1,
                                        const std::function<GridRecord(double, double)>& field,
                                        const std::function<bool(double, double)>& hole = nullptr) {
  std::vector<GridRecord> records;
  const int rows = static_cast<int>(std::lround((lat1 - lat0) * 120));
  const int cols = static_cast<int>(std::lround((lon1 - lon0) * 80));
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= cols; ++j) {
      const double lat = lat0 + i / 120.0;
      const double lon = lon0 + j / 80.0;
      if (hole && hole(lat, lon)) continue;
      GridRecord r = field(lat, lon);
      r.code = CodeAt(lat, lon);
      records.push_back(r);
    }
  }
  return records;
}

// A smooth field of the size the real corrections have.
inline GridRecord SmoothField(double lat, double lon) {
  return {0, 11.5 + 0.8 * std::sin(lat * 2.1) + 0.3 * std::cos(lon * 1.3),
          -11.0 + 1.5 * std::cos(lat * 1.7) - 0.6 * std::sin(lon * 0.9)};
}

inline GridParameterTable MakeTable(const std::vector<GridRecord>& records) {
  GridParameterTable table(static_cast<std::int32_t>(records.size()));
  for (const GridRecord& r : records) table.Append(r.code, static_cast<float>(r.dB), static_cast<float>(r.dL));
  table.BuildIndex();
  return table;
}

}  // namespace tenkova::test
