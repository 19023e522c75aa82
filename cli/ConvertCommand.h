#pragma once
// The convert command: the window's run, from the command line.

#include "cli/CommandOptions.h"

namespace tenkova::cli {

// Returns the exit status: 0 when every file asked for was converted with
// every record converted; 1 when the request was refused, the parameter file
// or report could not be used, a file failed, held no A01 record, or kept
// failed or unchanged records.
int RunConvert(const ConvertOptions& options);

}  // namespace tenkova::cli
