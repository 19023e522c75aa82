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

}  // namespace tenkova
