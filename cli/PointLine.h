#pragma once
// One input line of the points filter: X and Y (northing and easting,
// metres) separated by blanks, a tab or a comma, or a line to copy through.

#include <optional>
#include <string_view>

namespace tenkova::cli {

struct PlanePoint {
  double x = 0;  // northing (metres)
  double y = 0;  // easting (metres)
  std::optional<double> h;  // height (metres), when the line has a third number and heights are read
};

// True for a line copied through unchanged: empty, blanks only, or "#" first.
bool IsPassThroughLine(std::string_view line);

// The two numbers of the line, in plain decimal notation, with blanks
// allowed around each; none when the line holds anything else (one number,
// three, a letter, an exponent).
std::optional<PlanePoint> ParsePointLine(std::string_view line);

// The same with an optional third number, the height, after X and Y
// (blanks, a tab or a comma between): for a run with correction grids.
std::optional<PlanePoint> ParsePointLineWithHeight(std::string_view line);

}  // namespace tenkova::cli
