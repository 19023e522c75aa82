#pragma once
// Where a run's CSV report may go: never onto a file the run reads or
// writes, whatever links lead there.

#include <filesystem>
#include <string>
#include <vector>

#include "batch/ConversionRequest.h"

namespace tenkova {

// The path the report is written to: the file a symbolic link at report
// leads to (the link itself stays), else report itself. A link that leads
// to nothing is not followed (it could lead anywhere this user may write):
// the report takes the link's place.
std::filesystem::path ReportDestination(const std::filesystem::path& report);

// Why the report may not be written at report for this run (UTF-8), or
// empty when it may. Refused: a name ending in .sim, .bak or .par (a folder
// run would list it, or it would look like a backup or a grid), before and
// after links are followed; and, links followed, the parameter file, the
// run's correction grids, the SIMA file of a one-file run, every .sim file
// of a folder run and the backup names of those files.
std::string ReportPathProblem(const std::filesystem::path& report, const ConversionRequest& request);

// The same for a report of files already converted (the window's results):
// the name, and, links followed, the given files (parameter file,
// correction grids), the SIMA files and their backup names.
std::string ReportPathProblem(const std::filesystem::path& report, const std::vector<std::filesystem::path>& otherFiles,
                              const std::vector<std::filesystem::path>& simaFiles);

}  // namespace tenkova
