#pragma once
// Lets go of the former contents of replaced files on threads of their own.
// The system frees a replaced file's space when the last hold on it goes,
// which for a large file takes tens of milliseconds (its cached pages, its
// blocks given back and, on a disk mounted to discard, told to the disk);
// held through the replace (FormerContents) and let go here, that runs
// beside what the run does next (the report's sync and its own replace)
// instead of inside the rename, one after the other.

#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/SafeFile.h"

namespace tenkova {

class BackgroundRelease {
 public:
  BackgroundRelease() = default;
  ~BackgroundRelease();  // waits for every release begun
  BackgroundRelease(const BackgroundRelease&) = delete;
  BackgroundRelease& operator=(const BackgroundRelease&) = delete;

  // Closes former on a thread of its own (here, at once, when no thread can
  // be started). From any thread.
  void Release(FormerContents former);
  // Waits for every release begun so far.
  void Wait();

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// ReplaceAtomically; with release, to's former contents are held through
// the replace and let go on release's thread.
std::error_code ReplaceReleasingBehind(const std::filesystem::path& from, const std::filesystem::path& to,
                                       BackgroundRelease* release);

}  // namespace tenkova
