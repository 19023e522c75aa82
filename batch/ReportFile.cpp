/*
 * Prepares a report under a temporary name in the destination's folder, then puts it in place of
 * the destination. Create comes first and Place last, once the contents are written. Until Place
 * succeeds, placed_ stays false and the destructor removes the temporary file.
 */
#include "batch/ReportFile.h"

#include <cerrno>

#include "batch/BackgroundRelease.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

// EIO stands in for a zero errno, which would otherwise read as success.
std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

}  // namespace

ReportFile::~ReportFile() {
  if (!placed_) Discard();
}

std::error_code ReportFile::Create(const std::filesystem::path& destination) {
  destination_ = destination;
  std::filesystem::path folder = destination.parent_path();
  if (folder.empty()) folder = ".";
  return CreateTemporaryFile(folder, temporary_);
}

std::error_code ReportFile::Place(BackgroundRelease* release) {
  if (temporary_.file) {  // never handed to a writer
    std::fclose(temporary_.file);
    temporary_.file = nullptr;
  }
  // Opened again to give it its permissions and sync it.
  errno = 0;
  std::FILE* file = OpenFile(temporary_.path, "r+b");
  if (!file) return LastError();
  FileInfo existing;
  std::error_code error =
      InspectFile(destination_, existing) ? GiveNewFilePermissions(file) : KeepAttributes(file, existing, false);
  if (!error) error = SyncFile(file);
  // Closes even after an earlier error, whose code is kept; a failed close also prevents the
  // replacement.
  if (std::fclose(file) != 0 && !error) error = LastError();
  if (!error) error = ReplaceReleasingBehind(temporary_.path, destination_, release);
  if (!error) placed_ = true;
  return error;
}

void ReportFile::Discard() {
  if (temporary_.file) std::fclose(temporary_.file);
  temporary_.file = nullptr;
  if (!temporary_.path.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temporary_.path, ignored);
  }
  // With the path empty, a repeated Discard removes nothing.
  temporary_.path.clear();
}

}  // namespace tenkova
