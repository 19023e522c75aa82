#pragma once
// One conversion run over one SIMA file or every .sim file of a folder.

#include <functional>

#include "batch/ConversionRequest.h"
#include "batch/RunDisplay.h"
#include "batch/RunResults.h"
#include "common/MessageSink.h"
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

// The conversions of a run on several threads: jobs workers, each with a
// conversion of the run's direction made by make (an engine of its own),
// whose messages messages shows in the order one thread shows them. With
// jobs 1 (or no make) the run converts on its own thread.
//
// With filesAtOnce, a folder run also converts its small files several at a
// time, each on a worker, ahead of the run's thread, which shows what each
// did in its turn: the same bytes, messages, rows and order, except when the
// run is stopped, which then ends after the files the workers have begun
// (they stay converted). Without it a stop between files leaves every later
// file as it was; the files' records are still converted on every worker.
struct ParallelConversions {
  int jobs = 1;
  bool filesAtOnce = false;
  std::function<PointConversion(Direction direction, MessageSink& messages)> make;
  MessageSink* messages = nullptr;
};

// The same run on parallel.jobs threads: the same files, bytes, records,
// messages, status texts and counts, in the same order, as on one thread.
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const ParallelConversions& parallel);

// With the ledger and on several threads: the ledger's guard, hashes and
// entries for every file as on one thread.
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const RunLedger& ledger, const ParallelConversions& parallel);

}  // namespace tenkova
