#pragma once
// The points filter on several threads: the input is cut into blocks of
// lines, each block is converted by a worker with an engine of its own
// (sharing the loaded grid), and the blocks' output and messages are
// written in input order, so that the bytes are those of one thread.

#include <cstdio>

#include "cli/CommandOptions.h"
#include "common/LineReader.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

struct ParallelPointsResult {
  bool allRead = true;       // every line held X and Y, or was copied through
  bool writeFailed = false;  // the system refused output
};

// Reads every line of reader, converts with jobs workers made from loaded
// (loaded, its grid, zone and ellipsoids, is only read), writes the lines to
// out and the messages to err.
ParallelPointsResult ConvertPointsInParallel(LineReader& reader, const CalcMain& loaded,
                                             const PointsOptions& options, int jobs, std::FILE* out,
                                             std::FILE* err);

}  // namespace tenkova::cli
