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
    threads.swap(threads_);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace tenkova
