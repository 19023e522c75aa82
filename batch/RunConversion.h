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

// The same run with its file operations given (tests use it to cause I/O
// failures).
RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display,
                         const PointConversion& tokyoToJgd, const PointConversion& jgdToTokyo,
                         RecordObserver* observer, FileOperations& files);

}  // namespace tenkova
