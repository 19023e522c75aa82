#pragma once
// Correction grid files written by the tests themselves.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/datum/TestGrid.h"

namespace tenkova::test {

// One record: the mesh code and one to three values (dH; dB dL; dB dL dH).
struct CorrectionRecord {
  std::int32_t code;
  std::vector<double> values;
};

struct CorrectionFileLayout {
  int headerLines = 2;
  const char* separator = " ";
  const char* lineEnd = "\r\n";
};

// "header line 1" ... and the records, five decimals.
inline std::string CorrectionFileText(const std::vector<CorrectionRecord>& records,
                                      const CorrectionFileLayout& layout = {}) {
  std::string text;
  for (int i = 1; i <= layout.headerLines; ++i) text += "header line " + std::to_string(i) + layout.lineEnd;
  char value[48];
  for (const CorrectionRecord& r : records) {
    text += std::to_string(r.code);
    for (const double v : r.values) {
      std::snprintf(value, sizeof value, "%.5f", v);
      text += layout.separator;
      text += value;
    }
    text += layout.lineEnd;
  }
  return text;
}

// The corners of [lat0, lat1] x [lon0, lon1] (degrees) with values from
// field(lat, lon), without the corners hole(lat, lon) names.
inline std::vector<CorrectionRecord> MakeCorrections(
    double lat0, double lat1, double lon0, double lon1,
    const std::function<std::vector<double>(double, double)>& field,
    const std::function<bool(double, double)>& hole = nullptr) {
  std::vector<CorrectionRecord> records;
  const int rows = static_cast<int>(std::lround((lat1 - lat0) * 120));
  const int cols = static_cast<int>(std::lround((lon1 - lon0) * 80));
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= cols; ++j) {
      const double lat = lat0 + i / 120.0;
      const double lon = lon0 + j / 80.0;
      if (hole && hole(lat, lon)) continue;
      records.push_back({CodeAt(lat, lon), field(lat, lon)});
    }
  }
  return records;
}

// A displacement of a few metres that changes slowly: dB, dL about
// 0.1" to 0.2", dH about 1 m.
inline std::vector<double> QuakeField(double lat, double lon) {
  return {0.12 + 0.05 * std::sin(lat * 7.0), -0.15 + 0.04 * std::cos(lon * 5.0), -0.8 + 0.3 * std::sin(lon * 3.0)};
}

}  // namespace tenkova::test
