#pragma once
// The convert command: the window's run, from the command line.

#include "batch/RunConversion.h"
#include "cli/CommandOptions.h"

namespace tenkova::cli {

// True when the run converted every file asked for, every A01 record of
// them, and left nothing over: not stopped, no file failed or without
// records, no backup that could not be deleted. (Another name of a file
// converted under its first name counts as converted, and so does a file
// skipped because it holds an earlier run's output already.)
bool EverythingConverted(const RunSummary& summary);

// Returns the exit status: 0 when EverythingConverted and the report and
// the status texts were written; 1 when the request was refused, the
// parameter file or report could not be used, the run was stopped, a file
// failed, held no A01 record, kept failed or unchanged records or a backup
// that could not be deleted, or stdout could not be written.
int RunConvert(const ConvertOptions& options);

}  // namespace tenkova::cli
