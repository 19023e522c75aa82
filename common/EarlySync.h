#pragma once
// Forces files that are still being written to the disk on a thread of its
// own, so that the sync a file needs before it takes its name finds little
// left to do. A sync waits for everything written to the disk since the
// last one: on a virtual disk that keeps what it is given in its host's
// memory (the case on the machines measured), the writeback StartWriteBack
// asks for only reaches that memory, and the one sync at the end of a 51 MB
// rewrite (its two copies) cost 110-150 ms after the last byte, almost
// nothing when the bytes were forced a few MiB at a time while the file was
// still being converted.
//
// Only a hint, like StartWriteBack: what is forced early is forced again by
// the file's own sync, which alone reports a failure. Linux only (where
// that writeback is asked for); elsewhere Request does nothing.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace tenkova {

// Request and Finish are called on one thread at a time.
class EarlySync {
 public:
  EarlySync() = default;
  ~EarlySync();  // Finish
  EarlySync(const EarlySync&) = delete;
  EarlySync& operator=(const EarlySync&) = delete;

  // Asks for what file holds on the disk so far to be forced there soon,
  // on the thread (started by the first request; none when it cannot be).
  // A file asked for again before its turn came is forced once. Flushes
  // nothing: the bytes still in the stream's buffer are the caller's.
  // Never throws: without memory or a thread the request is dropped.
  void Request(std::FILE* file) noexcept;
  // Waits for the file being forced, if any, and drops those still waiting:
  // once it returns, no file given is touched again (call it before they
  // are closed). Ends the thread; later requests start it again.
  void Finish();

  // Files forced so far (for the tests).
  int Forced() const;

 private:
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> waiting_;  // descriptors, each once
  bool finishing_ = false;
  int forced_ = 0;
  std::thread thread_;
};

// When a file being written gives the disk its hints, counted in the bytes
// written to it: every MiB the system is asked to start writing them
// (StartWriteBack), and every 8 MiB they are forced there too
// (EarlySync::Request), so that its sync at the end waits for the last few
// MiB only. A small file reaches neither and is synced once, at its end.
class WritePace {
 public:
  enum class Hint { None, StartWriteBack, StartWriteBackAndForce };

  // The hint due once bytes more are written.
  Hint Wrote(std::size_t bytes) {
    unstarted_ += bytes;
    if (unstarted_ < kWriteBackBytes) return Hint::None;
    unforced_ += unstarted_;
    unstarted_ = 0;
    if (unforced_ < kForceBytes) return Hint::StartWriteBack;
    unforced_ = 0;
    return Hint::StartWriteBackAndForce;
  }

 private:
  static constexpr std::size_t kWriteBackBytes = std::size_t{1} << 20;
  static constexpr std::size_t kForceBytes = std::size_t{8} << 20;

  std::size_t unstarted_ = 0;  // written since the system was last asked to start on them
  std::size_t unforced_ = 0;   // and since they were last forced to the disk
};

}  // namespace tenkova
