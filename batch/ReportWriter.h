#pragma once
// Writes a report's bytes to its file on a thread of its own, so that the
// thread making the rows never waits for the system: buffers are handed
// over whole (swapped, not copied) and written in the order given, and
// every MiB written the system is asked to start putting them on the disk,
// so that the sync before the report takes its name finds little left (every
// few MiB they are forced there too, beside the writing: EarlySync). At
// most a few buffers wait at a time: rows made faster than the disk takes
// them hold their maker back rather than fill the memory. Where no thread
// can be started the bytes are written on the caller's thread.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/RowBytes.h"
#include "common/EarlySync.h"

namespace tenkova {

class ReportWriter {
 public:
  // file: open for writing; not owned, and not touched once Finish has
  // returned.
  explicit ReportWriter(std::FILE* file);
  ~ReportWriter();  // Finish
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Hands bytes over to be written after those handed over before; bytes
  // comes back empty (a buffer written already, its room kept, when there
  // is one). Nothing happens for empty bytes or after Finish.
  void Write(RowBytes& bytes);
  // Returns once everything handed over is written; false when a write
  // failed. Ends the thread.
  bool Finish();

 private:
  void Work();
  void Put(const RowBytes& bytes);  // on the writing thread

  std::FILE* file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RowBytes> waiting_;  // handed over, in order
  std::vector<RowBytes> spent_;   // written, their room kept for the next ones
  bool finishing_ = false;
  bool finished_ = false;
  // Written by the writing thread only (the caller's, without one), read
  // once it has ended.
  bool failed_ = false;
  WritePace pace_;  // the disk's hints for the bytes written
  EarlySync early_;
  std::thread thread_;
};

}  // namespace tenkova
