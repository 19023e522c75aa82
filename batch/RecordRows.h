#pragma once
// Rows an observer of the records (a report) has made for it on the threads
// that rewrite the records, rather than on the run's thread one record at a
// time: the rewrite of a file asks its observer for a maker of that file's
// rows, the workers make each record's row with it as soon as they have
// rewritten the record, and the run's thread hands the rows back in file
// order, the rows of the records it has taken, so that the observer gets
// the bytes OnRecord would have made, in the same order.

#include <filesystem>
#include <memory>

#include "batch/RowBytes.h"
#include "batch/RunResults.h"

namespace tenkova {

// The rows of one file's records.
class FileRows {
 public:
  virtual ~FileRows() = default;
  // Appends the record's row to out. Called on any thread, several at once
  // (each with an out of its own).
  virtual void Append(const RecordEvent& event, RowBytes& out) const = 0;
};

class RecordRows {
 public:
  virtual ~RecordRows() = default;
  // The maker of the rows of that file's records; it lives until the last
  // of them is taken. Called on the run's thread.
  virtual std::unique_ptr<FileRows> ForFile(const std::filesystem::path& file) = 0;
  // The next rows, in order; rows comes back empty. Called on the run's
  // thread.
  virtual void TakeRows(RowBytes& rows) = 0;
};

}  // namespace tenkova
