#pragma once
// One conversion run over one SIMA file or every .sim file of a folder.

#include "batch/ConversionRequest.h"
#include "batch/RunDisplay.h"
#include "batch/RunResults.h"
#include "common/PointConversion.h"

namespace tenkova {

// Runs the request: binds the conversion of request.direction, reports through
// display, and returns what became of each file. observer may be null.
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display,
                         const PointConversion& tokyoToJgd, const PointConversion& jgdToTokyo,
                         RecordObserver* observer = nullptr);

class FileOperations;
class FolderLocks;

// The same run with its file operations given (tests use it to cause I/O
// failures).
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display,
                         const PointConversion& tokyoToJgd, const PointConversion& jgdToTokyo,
                         RecordObserver* observer, FileOperations& files);

// The same run with the folder locks it adds to given: a caller that writes
// a file of its own beside the run's (a report) locks that folder first.
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks);

struct RunLedger;

// The same run with the ledger of conversions: every file's contents hashed
// in the survey and looked up, files that hold an earlier run's output from
// the same datum put to ledger.guard once (skipped unless it answers
// ConvertAgain), and every conversion recorded before the converted file
// takes its name. A ledger that cannot be read or written is said once
// (RunDisplay::ShowMessage, RunSummary::ledgerProblem) and the run goes on
// without it.
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const RunLedger& ledger);

}  // namespace tenkova
