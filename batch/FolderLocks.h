#pragma once
// The folders one run works in, each locked once for the whole run, so that a
// second run on the same file or folder is refused while this one lasts. The
// locks die with the process, however it ends.

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "common/SafeFile.h"

namespace tenkova {

class FolderLocks {
 public:
  enum class Result {
    Locked,    // this run holds the folder (now or from before)
    Busy,      // another run holds it
    Unlocked,  // the system gives no lock here; the run goes on without one
  };

  // Locks the folder unless this run holds it already (the same folder
  // through another path included). A folder newly locked is cleared of the
  // temporary files an interrupted run left there (only names
  // CreateTemporaryFile makes, and only ordinary files): no run can be
  // writing them while the lock is held. Safe to call from several threads
  // of the run at once.
  Result Lock(const std::filesystem::path& folder);

 private:
  struct Held {
    FileInfo folder;
    std::unique_ptr<FolderLock> lock;
  };
  std::mutex mutex_;
  std::vector<Held> held_;
};

}  // namespace tenkova
