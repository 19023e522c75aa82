#pragma once
// The output of one input line of the points filter, shared by the
// single-thread loop and the workers of a parallel run so that both write
// the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/CommandOptions.h"
#include "cli/PointLine.h"
#include "common/NumberPattern.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

// Six decimals in plain notation: micrometres, as the engine rounds them.
inline constexpr std::string_view kCoordinatePattern = "0.000000";

inline std::string_view MethodName(ConversionMethod method) {
  switch (method) {
    case ConversionMethod::Grid:
      return "grid";
    case ConversionMethod::Fallback:
      return "fallback";
    case ConversionMethod::Failed:
      return "failed";
  }
  return "failed";
}

// The message for a line that holds no X and Y.
inline std::string UnreadableLineText(std::int64_t lineNumber) {
  return std::to_string(lineNumber) + " 行目: X と Y を読み取れません";
}

// Appends the output line for line (with its line feed) to out, which has
// Append(std::string_view), Append(char) and AppendNumber(pattern, value).
// False when the line could not be read ("*\t*" was written); the caller
// reports it with UnreadableLineText.
template <class Out>
bool AppendPointLine(std::string_view line, CalcMain& engine, const PointsOptions& options,
                     const NumberPattern& coordinate, Out& out) {
  if (IsPassThroughLine(line)) {
    out.Append(line);
    out.Append('\n');
    return true;
  }
  const std::optional<PlanePoint> point = ParsePointLine(line);
  if (!point) {
    out.Append("*\t*\n");
    return false;
  }
  const ConvertedPoint result = options.direction == Direction::TokyoToJgd
                                    ? engine.ConvertTokyoToJgd(point->x, point->y)
                                    : engine.ConvertJgdToTokyo(point->x, point->y);
  out.AppendNumber(coordinate, result.x);
  out.Append('\t');
  out.AppendNumber(coordinate, result.y);
  if (options.slots) {
    const EngineSlots& slots = engine.Slots();
    for (const std::string* text : {&slots.LatTokyo, &slots.LonTokyo, &slots.LatJgd, &slots.LonJgd, &slots.XTokyo,
                                    &slots.YTokyo, &slots.XJgd, &slots.YJgd}) {
      out.Append('\t');
      out.Append(*text);
    }
  }
  if (options.method) {
    out.Append('\t');
    out.Append(MethodName(result.method));
  }
  out.Append('\n');
  return true;
}

}  // namespace tenkova::cli
