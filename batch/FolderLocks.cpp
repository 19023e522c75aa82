/*
 * Gives a run one lock per folder and remembers it in held_ by the folder's identity, so that
 * asking again through another path gets the earlier answer. A fresh lock first clears the
 * leftover temporary files.
 */
#include "batch/FolderLocks.h"

#include <system_error>

namespace tenkova {

namespace {

void RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (!IsTemporaryFileName(path.filename())) continue;
    std::error_code ignored;
    // symlink_status does not follow a link, so a link bearing a temporary file's name stays where
    // it is.
    if (fs::symlink_status(path, ignored).type() == fs::file_type::regular) fs::remove(path, ignored);
  }
}

}  // namespace

FolderLocks::Result FolderLocks::Lock(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
  FileInfo info;
  if (InspectFile(path, info)) return Result::Unlocked;  // the run's own calls will say what is wrong
  const std::lock_guard guard(mutex_);
  for (const Held& held : held_) {
    if (SameIdentity(held.folder, info)) return held.lock ? Result::Locked : Result::Unlocked;
  }
  auto lock = std::make_unique<FolderLock>(path);
  switch (lock->state()) {
    case FolderLock::State::Held:
      RemoveLeftoverTemporaries(path);
      held_.push_back({info, std::move(lock)});
      return Result::Locked;
    case FolderLock::State::Busy:
      return Result::Busy;
    case FolderLock::State::Unavailable:
      // Remembered with a null lock, so that the next call answers Unlocked without trying again.
      // Busy is not remembered and is tried anew.
      held_.push_back({info, nullptr});
      return Result::Unlocked;
  }
  return Result::Unlocked;
}

}  // namespace tenkova
