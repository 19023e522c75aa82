#pragma once
// The ledger of conversions: one line for every file a run converted (and
// every file put back from its backup), kept per user, so that a file that
// is already the output of a run is never converted again by mistake, and
// a run can be taken back.
//
// The file is text a person can read: a header line naming the format, then
// one entry a line, UTF-8, tab-separated key=value fields ending in a
// checksum of the line (docs/ledger.md). Each entry is added in one write
// under a lock that processes and threads take in turn, and forced to the
// disk; when the file grows past its bound the newest entries are written to
// a new file that takes its place in one step. A line that does not read
// back whole (a torn write, an edit, a wrong checksum) is skipped, never
// trusted.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/ConversionRequest.h"
#include "common/ContentHash.h"

namespace tenkova {

enum class LedgerAction : std::uint8_t {
  Convert,  // a run converted the file
  Restore,  // its former contents were put back from the backup
};

struct LedgerGrid {
  std::filesystem::path path;
  Hash128 hash;
};

struct LedgerEntry {
  LedgerAction action = LedgerAction::Convert;
  std::string time;            // local time, "2026-12-20T14:05:33+09:00"
  std::string run;             // the run it belongs to (16 hexadecimal digits); one per run
  std::filesystem::path file;  // absolute
  // The run's choices (a conversion; the conversion undone, for a restore).
  Direction direction = Direction::TokyoToJgd;
  bool datumShift = true;  // the TKY2JGD step was part of the run
  int zone = 0;
  int digits = 0;
  std::filesystem::path parameterFile;  // empty without the TKY2JGD step
  Hash128 parameterHash;
  std::vector<LedgerGrid> grids;  // the correction grids, in the order applied
  // The file's contents before and after: for a conversion its former and
  // its converted contents; for a restore the converted contents it replaced
  // and the former contents it put back.
  ContentDigest before;
  ContentDigest after;
  // The backup that holds the former contents (a conversion) or that they
  // were taken from (a restore); empty when the run deleted it.
  std::filesystem::path backup;
};

struct LedgerContents {
  std::vector<LedgerEntry> entries;  // oldest first
  std::int32_t skippedLines = 0;     // lines that did not read back whole
  std::error_code error;             // the ledger could not be read (no file yet is no error)
};

class Ledger {
 public:
  // Bounds of the file: past maxBytes it is rewritten with its newest
  // entries, at most keepBytes of them. lockWait: how long a reader or a
  // writer waits for another.
  struct Limits {
    std::uint64_t maxBytes = std::uint64_t{4} << 20;
    std::uint64_t keepBytes = std::uint64_t{2} << 20;
    std::chrono::milliseconds lockWait{10000};
  };

  // The ledger in folder (made when the first entry is added).
  explicit Ledger(std::filesystem::path folder);
  Ledger(std::filesystem::path folder, Limits limits);
  virtual ~Ledger() = default;
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // The ledger file itself and the file of its lock.
  std::filesystem::path File() const;
  std::filesystem::path LockFile() const;

  // Every entry that reads back whole, oldest first.
  LedgerContents Read() const;
  // Adds the entry (its time set now when empty), synced; then bounds the
  // file. Safe from several threads and processes at once. Threads of one
  // process that append at once share one write and one sync: an entry
  // that arrives while another write is under way goes, with every other
  // entry that arrived meanwhile, into the next one, and each Append
  // returns once its own entry is on the disk (or with the write's error).
  // queued, when given, is called once the entry has its place in the
  // order of the entries (so that the caller may let the next one come).
  // Once a write of a run's entries has failed, every later entry of that
  // run (LedgerEntry::run) fails with the same error, those waiting then
  // included: a run's entries are the ones before its first failure.
  std::error_code Append(const LedgerEntry& entry, const std::function<void()>& queued = {});

 protected:
  // Adds whole lines in one write, synced; then bounds the file. (Virtual
  // so that a test can make a chosen write fail.)
  virtual std::error_code WriteLines(std::string_view lines);

 private:
  struct Waiting;  // one Append's line, until it is written
  std::error_code MakeFolder() const;
  std::error_code Bound() const;
  // Why a write of run's entries failed; none for a run without a name or
  // whose writes all went well. Under queueMutex_.
  const std::error_code* FailedRunError(const std::string& run) const;

  std::filesystem::path folder_;
  Limits limits_;
  mutable std::mutex mutex_;  // one operation of this object at a time (the lock file orders the rest)
  std::mutex queueMutex_;     // guards waiting_, writing_ and failedRuns_
  std::condition_variable written_;
  std::vector<Waiting*> waiting_;  // lines not yet taken into a write, in the order they came
  bool writing_ = false;           // one Append writes the lines it took
  std::vector<std::pair<std::string, std::error_code>> failedRuns_;  // runs whose write failed, and why
};

// The latest conversion whose converted contents are exactly digest (the
// file holds that run's output); null when there is none.
const LedgerEntry* LatestOutput(const LedgerContents& contents, const ContentDigest& digest);

// The run of the newest conversion entry; empty when there is none.
std::string NewestRun(const LedgerContents& contents);

// The conversions of one run, in the order they were made.
std::vector<LedgerEntry> RunEntries(const LedgerContents& contents, std::string_view run);

// A new run's identity: 16 hexadecimal digits drawn at random.
std::string NewRunId();

// One entry as its line (without the line end) and back; ParseLedgerLine
// refuses a line whose checksum or fields do not read back.
std::string LedgerLine(const LedgerEntry& entry);
bool ParseLedgerLine(std::string_view line, LedgerEntry& entry);

// The header line every ledger file starts with.
inline constexpr std::string_view kLedgerHeader =
    "# tenkova ledger 1: one conversion or restore a line, tab-separated key=value fields ending in check=";

// The names of a direction in the ledger and on the command line:
// "tokyo-to-jgd2000", "jgd2000-to-tokyo", and with correction grids after
// the TKY2JGD step "tokyo-to-jgd2011", "jgd2011-to-tokyo", without it
// "jgd2000-to-jgd2011", "jgd2011-to-jgd2000".
std::string_view DirectionName(Direction direction, bool datumShift, bool corrections);

}  // namespace tenkova
