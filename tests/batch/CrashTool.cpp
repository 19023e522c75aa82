// A conversion run that ends its own process, without any cleanup, at one
// exact moment of the safe save: before or after the n-th call of a file
// operation. The same as a kill or a power failure at that moment, on every
// system (SIGKILL to itself; TerminateProcess on Windows), for CrashTest.
//
//   tenkova-crash-tool OPERATION N before|after TARGET [--folder] [--delete-backup] [--ledger FOLDER]
//                      [--jobs N]
//
// Converts TARGET (one file, or every .sim file of a folder) with X + 1,
// Y + 1 and three decimals; with --ledger through the ledger of conversions
// in FOLDER (files that hold an earlier run's output skipped); with --jobs
// on N threads, a folder's small files several at once (as `convert`
// does), the file operations counted one at a time. Exit status 3 when the
// moment never came.

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#endif

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ScriptedFileOperations.h"
#include "batch/ConversionGuard.h"
#include "batch/ConversionRequest.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"
#include "batch/RunConversion.h"
#include "common/Platform.h"
#include "tests/support/QuietDisplay.h"
#include "tests/support/QuietSink.h"

namespace {

// The scripted operations for several threads: one call at a time, so that
// "the n-th call" is one moment of the whole run.
class OneCallAtATime final : public tenkova::FileOperations {
 public:
  explicit OneCallAtATime(tenkova::FileOperations& files) : files_(files) {}

  std::FILE* Open(const std::filesystem::path& path, const char* mode) override {
    const std::lock_guard lock(mutex_);
    return files_.Open(path, mode);
  }
  std::size_t Write(const char* data, std::size_t size, std::FILE* file) override {
    const std::lock_guard lock(mutex_);
    return files_.Write(data, size, file);
  }
  std::error_code Close(std::FILE* file) override {
    const std::lock_guard lock(mutex_);
    return files_.Close(file);
  }
  std::error_code Remove(const std::filesystem::path& path) override {
    const std::lock_guard lock(mutex_);
    return files_.Remove(path);
  }
  std::error_code CreateTemporary(const std::filesystem::path& folder, tenkova::TemporaryFile& temporary) override {
    const std::lock_guard lock(mutex_);
    return files_.CreateTemporary(folder, temporary);
  }
  std::error_code Sync(std::FILE* file) override {
    const std::lock_guard lock(mutex_);
    return files_.Sync(file);
  }
  void StartWriteBack(std::FILE* file) override {
    const std::lock_guard lock(mutex_);
    files_.StartWriteBack(file);
  }
  std::error_code KeepAttributes(std::FILE* file, const tenkova::FileInfo& original, bool keepModified) override {
    const std::lock_guard lock(mutex_);
    return files_.KeepAttributes(file, original, keepModified);
  }
  std::error_code Inspect(const std::filesystem::path& path, tenkova::FileInfo& info) override {
    const std::lock_guard lock(mutex_);
    return files_.Inspect(path, info);
  }
  std::error_code InspectEntry(const std::filesystem::path& path, tenkova::FileInfo& info) override {
    const std::lock_guard lock(mutex_);
    return files_.InspectEntry(path, info);
  }
  std::error_code InspectOpen(std::FILE* file, tenkova::FileInfo& info) override {
    const std::lock_guard lock(mutex_);
    return files_.InspectOpen(file, info);
  }
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const std::lock_guard lock(mutex_);
    return files_.Replace(from, to);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const std::lock_guard lock(mutex_);
    return files_.RenameNoReplace(from, to);
  }

 private:
  tenkova::FileOperations& files_;
  std::mutex mutex_;
};

// The exit status of a process that ended this way.
constexpr int kDied = 137;
constexpr int kMomentNotReached = 3;

[[noreturn]] void Die() {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), kDied);
#else
  ::raise(SIGKILL);
#endif
  std::_Exit(kDied);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tenkova::Utf8Arguments(argc, argv);
  if (arguments.size() < 5) return 2;
  const std::string operation = arguments[1];
  const int at = std::atoi(arguments[2].c_str());
  const bool before = arguments[3] == "before";
  bool folder = false;
  bool deleteBackup = false;
  std::optional<tenkova::Ledger> ledger;
  int jobs = 1;
  for (std::size_t k = 5; k < arguments.size(); ++k) {
    if (arguments[k] == "--jobs" && k + 1 < arguments.size()) jobs = std::atoi(arguments[++k].c_str());
    folder = folder || arguments[k] == "--folder";
    deleteBackup = deleteBackup || arguments[k] == "--delete-backup";
    if (arguments[k] == "--ledger" && k + 1 < arguments.size()) ledger.emplace(tenkova::PathFromUtf8(arguments[++k]));
  }

  tenkova::testing::ScriptedFileOperations files;
  if (before) {
    files.Before(operation, at, []() -> std::error_code { Die(); });
  } else {
    files.After(operation, at, [] { Die(); });
  }
  tenkova::ConversionRequest request;
  request.target = folder ? tenkova::Target::Folder : tenkova::Target::OneFile;
  (folder ? request.folderPath : request.simaPath) = tenkova::PathFromUtf8(arguments[4]);
  request.deleteBackup = deleteBackup;
  request.digits = 3;
  const tenkova::PointConversion addOne = [](double x, double y) {
    return tenkova::ConvertedPoint{x + 1, y + 1, tenkova::ConversionMethod::Grid};
  };
  tenkova::test::QuietDisplay display;
  tenkova::FolderLocks locks;
  tenkova::FixedGuardAnswer skip(tenkova::GuardAnswer::Skip);
  OneCallAtATime serial(files);
  tenkova::test::QuietSink sink;
  tenkova::ParallelConversions parallel;
  parallel.jobs = jobs;
  parallel.filesAtOnce = true;
  parallel.make = [&addOne](tenkova::Direction, tenkova::MessageSink&) { return addOne; };
  parallel.messages = &sink;
  tenkova::RunConversion(request, display, addOne, addOne, nullptr, serial, locks,
                         tenkova::RunLedger{ledger ? &*ledger : nullptr, &skip}, parallel);
  return kMomentNotReached;
}
