#pragma once
// The points filter: X and Y lines on stdin, converted X and Y on stdout.

#include "cli/CommandOptions.h"

namespace tenkova::cli {

// Returns the exit status: 0 when every point line was read, 1 when the
// parameter file or zone was refused, a line could not be read, or input or
// output failed.
int RunPoints(const PointsOptions& options);

}  // namespace tenkova::cli
