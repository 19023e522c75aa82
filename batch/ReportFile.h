#pragma once
// A report (the CSV of a run's records) written safely: into a new file of
// its own beside its destination, which takes the destination's place in
// one step once it is complete and on the disk. It never opens, let alone
// empties, a file that is there (through a link or not), and a report that
// fails half-way leaves the destination as it was. Used by `convert
// --report` and by the window's "CSV に保存".

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/SafeFile.h"

namespace tenkova {

class BackgroundRelease;

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();  // removes the temporary file unless it was put in place
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // The temporary file beside destination (see ReportDestination: a link
  // at the report's name is followed).
  std::error_code Create(const std::filesystem::path& destination);
  // The temporary file's stream, handed to the report's writer, which
  // closes it (CsvReport does); once.
  std::FILE* TakeFile() {
    std::FILE* file = temporary_.file;
    temporary_.file = nullptr;
    return file;
  }
  const std::filesystem::path& TemporaryPath() const { return temporary_.path; }

  // The finished report (its stream closed by its writer) takes the
  // destination's place, with the permissions of the file it replaces or
  // of a new file; synced first. With release, the report it replaces is
  // freed on a thread of release's (see BackgroundRelease).
  std::error_code Place(BackgroundRelease* release = nullptr);
  // Gives the report up: the temporary file goes, the destination stays.
  void Discard();

 private:
  std::filesystem::path destination_;
  TemporaryFile temporary_;
  bool placed_ = false;
};

}  // namespace tenkova
