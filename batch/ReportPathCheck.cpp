/*
 * Decides whether a report may be written at a path by resolving the path's links and comparing
 * the result with the files the run uses. The overload taking a request gathers those files and
 * hands them to the overload taking lists, which does the comparing. Both return an empty string
 * for an acceptable path and otherwise the message to show.
 */
#include "batch/ReportPathCheck.h"

#include <cctype>
#include <system_error>
#include <vector>

#include "batch/FileRewrite.h"
#include "batch/FolderListing.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {

namespace {

namespace fs = std::filesystem;

bool HasRunExtension(const fs::path& path) {
  std::string extension = PathToUtf8(path.extension());
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // the bytes of a non-ASCII name can be. So ".SIM" is refused like ".sim".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".sim" || extension == ".bak" || extension == ".par";
}

// The same file (when both exist) or the same place (when the report's
// destination does not exist yet), links followed.
bool SamePlace(const fs::path& destination, const fs::path& other) {
  // A run without a parameter file can leave an empty path in the list, which matches nothing.
  if (other.empty()) return false;
  FileInfo a;
  FileInfo b;
  // Identity also catches one file reached by two names, which comparing paths would miss.
  if (!InspectFile(destination, a) && !InspectFile(other, b)) return SameIdentity(a, b);
  std::error_code error;
  const fs::path there = fs::weakly_canonical(other, error);
  return !error && there == destination;
}

}  // namespace

fs::path ReportDestination(const fs::path& report) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(report, error);
  return error ? report : resolved;
}

std::string ReportPathProblem(const fs::path& report, const ConversionRequest& request) {
  std::vector<fs::path> others = {request.parameterPath};
  for (const CorrectionGridNote& grid : request.chain.grids) others.push_back(grid.path);  // whatever their names
  std::vector<fs::path> simaFiles;
  if (request.target == Target::OneFile) {
    simaFiles.push_back(request.simaPath);
  } else {
    for (const fs::path& name : ListSimaFiles(request.folderPath).names) simaFiles.push_back(request.folderPath / name);
  }
  return ReportPathProblem(report, others, simaFiles);
}

std::string ReportPathProblem(const fs::path& report, const std::vector<fs::path>& otherFiles,
                              const std::vector<fs::path>& simaFiles) {
  const fs::path destination = ReportDestination(report);
  const std::string refused = "ﾚﾎﾟｰﾄﾌｧｲﾙに SIMA ﾌｧｲﾙ、ﾊﾞｯｸｱｯﾌﾟ、ﾊﾟﾗﾒｰﾀﾌｧｲﾙは指定できません: " + PathToUtf8(report);
  if (HasRunExtension(report) || HasRunExtension(destination)) return refused;
  std::vector<fs::path> files = otherFiles;
  for (const fs::path& sima : simaFiles) {
    files.push_back(sima);
    // The backup need not exist yet: SamePlace then compares paths, so the name is still kept
    // free.
    files.push_back(BackupPathFor(sima));
  }
  for (const fs::path& file : files) {
    if (SamePlace(destination, file)) return refused;
  }
  return {};
}

}  // namespace tenkova
