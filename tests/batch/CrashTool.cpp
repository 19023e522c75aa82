// A conversion run that ends its own process, without any cleanup, at one
// exact moment of the safe save: before or after the n-th call of a file
// operation. The same as a kill or a power failure at that moment, on every
// system (SIGKILL to itself; TerminateProcess on Windows), for CrashTest.
//
//   tenkova-crash-tool OPERATION N before|after TARGET [--folder] [--delete-backup] [--ledger FOLDER]
//
// Converts TARGET (one file, or every .sim file of a folder) with X + 1,
// Y + 1 and three decimals; with --ledger through the ledger of conversions
// in FOLDER (files that hold an earlier run's output skipped). Exit status
// 3 when the moment never came.

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#endif

#include <cstdlib>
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

namespace {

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
  for (std::size_t k = 5; k < arguments.size(); ++k) {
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
  tenkova::RunConversion(request, display, addOne, addOne, nullptr, files, locks,
                         tenkova::RunLedger{ledger ? &*ledger : nullptr, &skip});
  return kMomentNotReached;
}
