#pragma once
// The field separators shared by the mesh-code parameter files (the TKY2JGD
// file and the correction grids): blanks are spaces and tabs, and between two
// fields stand blanks, at most one comma, blanks.

#include <cstddef>
#include <string_view>

namespace tenkova::parameter_fields {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline void SkipBlanks(std::string_view line, std::size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
}

// Skips a separator; false when there was none (no blank and no comma at i).
inline bool SkipSeparator(std::string_view line, std::size_t& i) {
  const std::size_t start = i;
  SkipBlanks(line, i);
  if (i < line.size() && line[i] == ',') {
    ++i;
    SkipBlanks(line, i);
  }
  return i > start;
}

}  // namespace tenkova::parameter_fields
