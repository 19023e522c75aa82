/*
 * Sorts one input line into copied-through or point, and turns a point line into a PlanePoint.
 * Both parsers only cut the line into fields: a comma anywhere selects cutting at commas,
 * otherwise blanks separate. ReadPlainNumber then judges each field, and one refused field makes
 * the whole line unreadable. Nothing is kept between lines.
 */
#include "cli/PointLine.h"

#include "common/NumberText.h"

namespace tenkova::cli {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsPassThroughLine(std::string_view line) {
  if (!line.empty() && line.front() == '#') return true;
  for (const char c : line) {
    // An empty line never enters this loop and so also counts as blank.
    if (!IsBlank(c)) return false;
  }
  return true;
}

std::optional<PlanePoint> ParsePointLine(std::string_view line) {
  std::string_view first;
  std::string_view second;
  // Only the first comma cuts: "1,2,3" gives "1" and "2,3", leaving the extra field for
  // ReadPlainNumber to refuse.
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
  return PlanePoint{*x, *y, std::nullopt};
}

std::optional<PlanePoint> ParsePointLineWithHeight(std::string_view line) {
  // Fields separated by commas, or else by blanks.
  std::string_view fields[3];
  std::size_t count = 0;
  if (line.find(',') != std::string_view::npos) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = line.find(',', from);
      // Checked before storing, so fields is never overrun. "1,2,3," is refused here too, because
      // its last comma opens a fourth field.
      if (count == 3) return std::nullopt;
      fields[count++] = line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
  } else {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      // Trailing blanks end here without adding an empty field.
      if (i == line.size()) break;
      if (count == 3) return std::nullopt;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      fields[count++] = line.substr(start, i - start);
    }
  }
  if (count < 2) return std::nullopt;
  const std::optional<double> x = ReadPlainNumber(fields[0]);
  const std::optional<double> y = ReadPlainNumber(fields[1]);
  if (!x || !y) return std::nullopt;
  PlanePoint point{*x, *y, std::nullopt};
  if (count == 3) {
    point.h = ReadPlainNumber(fields[2]);
    // A third field that is no number refuses the line instead of silently dropping the height.
    if (!point.h) return std::nullopt;
  }
  return point;
}

}  // namespace tenkova::cli
