#include "cli/PointLine.h"

#include "common/NumberText.h"

namespace tenkova::cli {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsPassThroughLine(std::string_view line) {
  if (!line.empty() && line.front() == '#') return true;
  for (const char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

std::optional<PlanePoint> ParsePointLine(std::string_view line) {
  std::string_view first;
  std::string_view second;
  if (const std::size_t comma = line.find(','); comma != std::string_view::npos) {
    first = line.substr(0, comma);
    second = line.substr(comma + 1);
  } else {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    std::size_t gap = start;
    while (gap < line.size() && !IsBlank(line[gap])) ++gap;
    first = line.substr(start, gap - start);
    second = line.substr(gap);
  }
  const std::optional<double> x = ReadPlainNumber(first);
  const std::optional<double> y = ReadPlainNumber(second);
  if (!x || !y) return std::nullopt;
  return PlanePoint{*x, *y};
}

}  // namespace tenkova::cli
