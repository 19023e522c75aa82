/*
 * Closes former file contents on one thread per release and joins those threads in Wait, which the
 * destructor also calls; ReplaceReleasingBehind hands it what a replace held.
 */
#include "batch/BackgroundRelease.h"

#include <new>
#include <system_error>
#include <utility>

namespace tenkova {

BackgroundRelease::~BackgroundRelease() { Wait(); }

void BackgroundRelease::Release(FormerContents former) {
  if (!former.Held()) return;
  const std::lock_guard lock(mutex_);
  try {
    // Room is made before former is moved, so a failure here leaves it whole for the handler to
    // close.
    threads_.reserve(threads_.size() + 1);
    threads_.emplace_back([held = std::move(former)]() mutable { held.Close(); });
  } catch (const std::system_error&) {
    former.Close();
  } catch (const std::bad_alloc&) {
    former.Close();
  }
}

void BackgroundRelease::Wait() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock but joined outside it, so that a Release on another thread need not
    // wait for the joins.
    threads.swap(threads_);
  }
  for (std::thread& thread : threads) thread.join();
}

std::error_code ReplaceReleasingBehind(const std::filesystem::path& from, const std::filesystem::path& to,
                                       BackgroundRelease* release) {
  if (!release) return ReplaceAtomically(from, to);
  FormerContents former;
  const std::error_code error = ReplaceAtomically(from, to, former);
  release->Release(std::move(former));
  return error;
}

}  // namespace tenkova
