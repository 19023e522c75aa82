#include "common/EarlySync.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <unistd.h>
#endif

namespace tenkova {

namespace {

// The file's data and what reading it back needs (its size), not its times:
// the file's own fsync does the rest.
void ForceData([[maybe_unused]] int descriptor) {
#ifdef __linux__
  ::fdatasync(descriptor);
#endif
}

}  // namespace

EarlySync::~EarlySync() { Finish(); }

void EarlySync::Request([[maybe_unused]] std::FILE* file) {
#ifdef __linux__
  const int descriptor = file ? ::fileno(file) : -1;
  if (descriptor < 0) return;  // not a file of the system's (a stream in memory)
  const std::lock_guard lock(mutex_);
  if (std::find(waiting_.begin(), waiting_.end(), descriptor) != waiting_.end()) return;
  if (!thread_.joinable()) {
    finishing_ = false;
    try {
      thread_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      return;  // no thread: the file's own sync does it all
    }
  }
  waiting_.push_back(descriptor);
  changed_.notify_all();
#endif
}

void EarlySync::Finish() {
  {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    finishing_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

int EarlySync::Forced() const {
  const std::lock_guard lock(mutex_);
  return forced_;
}

void EarlySync::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
    if (finishing_) return;
    const int descriptor = waiting_.front();
    waiting_.erase(waiting_.begin());
    lock.unlock();
    ForceData(descriptor);
    lock.lock();
    ++forced_;
  }
}

}  // namespace tenkova
