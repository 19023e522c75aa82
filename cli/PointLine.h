#pragma once
// One input line of the points filter: X and Y (northing and easting,
// metres) separated by blanks, a tab or a comma, or a line to copy through.

#include <optional>
#include <string_view>

namespace tenkova::cli {

struct PlanePoint {
  double x = 0;  // northing (metres)
  double y = 0;  // easting (metres)
};

// True for a line copied through unchanged: empty, blanks only, or "#" first.
bool IsPassThroughLine(std::string_view line);

// The two numbers of the line, in plain decimal notation, with blanks
// allowed around each; none when the line holds anything else (one number,
// three, a letter, an exponent).
std::optional<PlanePoint> ParsePointLine(std::string_view line);

}  // namespace tenkova::cli
