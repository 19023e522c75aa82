#include "cli/PointsCommand.h"

#include <cstdio>
#include <string>

#include "batch/RequestCheck.h"
#include "cli/ConsoleText.h"
#include "cli/ExitStatus.h"
#include "cli/OutputBuffer.h"
#include "cli/PointLine.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

namespace {

// Six decimals in plain notation: micrometres, as the engine rounds them.
constexpr std::string_view kCoordinatePattern = "0.000000";

std::string_view MethodName(ConversionMethod method) {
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

void AppendSlots(OutputBuffer& out, const EngineSlots& slots) {
  for (const std::string* text : {&slots.LatTokyo, &slots.LonTokyo, &slots.LatJgd, &slots.LonJgd, &slots.XTokyo,
                                  &slots.YTokyo, &slots.XJgd, &slots.YJgd}) {
    out.Append('\t');
    out.Append(*text);
  }
}

}  // namespace

int RunPoints(const PointsOptions& options) {
  const std::filesystem::path parameterPath = PathFromUtf8(options.parameterFile);
  if (!FileExist(parameterPath)) {
    WriteTextLine(stderr, request_text::kNoParameterFile);
    return kExitFailure;
  }
  const int zone = ZonePosition(options.zone);
  if (zone < 1) {
    WriteTextLine(stderr, request_text::kNoZone);
    return kExitFailure;
  }
  ConsoleMessageSink messages;
  CalcMain engine(messages);
  const LoadResult load = engine.LoadParameterFile(parameterPath);
  if (!load.ok) {
    WriteTextLine(stderr, load.message);
    return kExitFailure;
  }
  engine.SetZoneNumber(static_cast<std::int16_t>(zone));

  SetBinaryMode(stdin);
  SetBinaryMode(stdout);
  const NumberPattern coordinate(kCoordinatePattern);
  OutputBuffer out(stdout);
  LineReader reader(stdin);
  std::string_view line;
  std::int32_t lineNumber = 0;
  bool allRead = true;
  while (reader.Next(line)) {
    ++lineNumber;
    if (IsPassThroughLine(line)) {
      out.Append(line);
      out.Append('\n');
      continue;
    }
    const std::optional<PlanePoint> point = ParsePointLine(line);
    if (!point) {
      out.Append("*\t*\n");
      WriteTextLine(stderr, std::to_string(lineNumber) + " 行目: X と Y を読み取れません");
      allRead = false;
      continue;
    }
    const ConvertedPoint result = options.direction == Direction::TokyoToJgd
                                      ? engine.ConvertTokyoToJgd(point->x, point->y)
                                      : engine.ConvertJgdToTokyo(point->x, point->y);
    out.AppendNumber(coordinate, result.x);
    out.Append('\t');
    out.AppendNumber(coordinate, result.y);
    if (options.slots) AppendSlots(out, engine.Slots());
    if (options.method) {
      out.Append('\t');
      out.Append(MethodName(result.method));
    }
    out.Append('\n');
  }
  const bool written = out.Flush();
  if (reader.Failed()) {
    WriteTextLine(stderr, "標準入力を読み取れません");
    return kExitFailure;
  }
  if (!written) {
    WriteTextLine(stderr, "標準出力に書き込めません");
    return kExitFailure;
  }
  return allRead ? kExitSuccess : kExitFailure;
}

}  // namespace tenkova::cli
