#include "batch/ReportWriter.h"

#include <system_error>
#include <utility>

#include "common/SafeFile.h"

namespace tenkova {

namespace {

// Buffers waiting at most: with buffers of a MiB or so, the rows' maker
// runs a few MiB ahead of the disk at most.
constexpr std::size_t kMostWaiting = 4;
// Written buffers kept for their room.
constexpr std::size_t kMostSpent = kMostWaiting + 2;

}  // namespace

ReportWriter::ReportWriter(std::FILE* file) : file_(file) {
  if (!file_) return;
  spent_.reserve(kMostSpent);  // the writing thread never allocates (nothing there may throw)
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread: Write writes on the caller's thread.
  }
}

ReportWriter::~ReportWriter() { Finish(); }

void ReportWriter::Put(const RowBytes& bytes) {
  if (bytes.Empty() || !file_) return;
  if (std::fwrite(bytes.Data(), 1, bytes.Size(), file_) != bytes.Size()) failed_ = true;
  const WritePace::Hint hint = pace_.Wrote(bytes.Size());
  if (hint != WritePace::Hint::None) StartWriteBack(file_);
  if (hint == WritePace::Hint::StartWriteBackAndForce) early_.Request(file_);
}

void ReportWriter::Write(RowBytes& bytes) {
  if (bytes.Empty()) return;
  if (!thread_.joinable()) {
    if (!finished_) Put(bytes);
    bytes.Clear();
    return;
  }
  std::unique_lock lock(mutex_);
  if (finishing_) {
    bytes.Clear();
    return;
  }
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  waiting_.emplace_back();
  waiting_.back().Swap(bytes);
  if (!spent_.empty()) {
    bytes.Swap(spent_.back());
    spent_.pop_back();
  }
  changed_.notify_all();
}

void ReportWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || finishing_; });
    if (waiting_.empty()) return;  // finishing, everything written
    RowBytes bytes;
    bytes.Swap(waiting_.front());
    waiting_.pop_front();
    changed_.notify_all();  // room for one more
    lock.unlock();
    Put(bytes);
    bytes.Clear();
    lock.lock();
    if (spent_.size() < kMostSpent) {
      spent_.emplace_back();
      spent_.back().Swap(bytes);
    }
  }
}

bool ReportWriter::Finish() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  early_.Finish();
  finished_ = true;
  return !failed_;
}

}  // namespace tenkova
