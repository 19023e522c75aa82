/*
 * Runs the points filter from checked options to exit status. After the parameter file and zone
 * are accepted, one engine is set up and stdin is converted to stdout, either line by line through
 * AppendPointLine or, for more than one job, by ConvertPointsInParallel. Both ways flush the
 * output first, then report a read failure ahead of a write failure, and only then let unreadable
 * lines decide the status.
 */
#include "cli/PointsCommand.h"

#include <cstdio>
#include <string>

#include "batch/RequestCheck.h"
#include "cli/ConsoleText.h"
#include "cli/EngineSetup.h"
#include "cli/ExitStatus.h"
#include "cli/OutputBuffer.h"
#include "cli/ParallelPoints.h"
#include "cli/PointOutput.h"
#include "common/CachePlatform.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

int RunPoints(const PointsOptions& given) {
  PointsOptions options = given;
  const std::filesystem::path parameterPath = PathFromUtf8(options.parameterFile);
  // An empty name skips this check and goes on to SetUpEngine as it is.
  if (!options.parameterFile.empty() && !FileExist(parameterPath)) {
    WriteTextLine(stderr, request_text::kNoParameterFile);
    return kExitFailure;
  }
  const int zone = ZonePosition(options.zone);
  if (zone < 1) {
    WriteTextLine(stderr, request_text::kNoZone);
    return kExitFailure;
  }
  // Declared before engine, which is given it, so that it is destroyed after engine.
  ConsoleMessageSink messages;
  CalcMain engine(messages);
  engine.UseGridCache(UserCacheFolder());
  std::string refusal;
  if (!SetUpEngine(engine, options.parameterFile, options.thenFiles, options.chain, refusal)) {
    WriteTextLine(stderr, refusal);
    return kExitFailure;
  }
  engine.SetZoneNumber(static_cast<std::int16_t>(zone));

  SetBinaryMode(stdin);
  SetBinaryMode(stdout);
  LineReader reader(stdin);
  if (options.jobs > 1) {
    const ParallelPointsResult run = ConvertPointsInParallel(reader, engine, options, options.jobs, stdout, stderr);
    // Flushed before the failure checks, so lines already converted still go out when reading
    // stdin failed.
    const bool flushed = std::fflush(stdout) == 0;
    if (reader.Failed()) {
      WriteTextLine(stderr, "標準入力を読み取れません");
      return kExitFailure;
    }
    if (run.writeFailed || !flushed) {
      WriteTextLine(stderr, "標準出力に書き込めません");
      return kExitFailure;
    }
    return run.allRead ? kExitSuccess : kExitFailure;
  }

  CoordinateText coordinate;
  OutputBuffer out(stdout);
  std::string_view line;
  std::int64_t lineNumber = 0;
  bool allRead = true;
  while (reader.Next(line)) {
    ++lineNumber;
    if (!AppendPointLine(line, engine, options, coordinate, out)) {
      WriteTextLine(stderr, UnreadableLineText(lineNumber));
      // An unreadable line does not stop the run: its answer is already in out, which keeps output
      // lines in step with input lines.
      allRead = false;
    }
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
