#pragma once
// What a conversion run hands back: the outcome of every file and of every
// A01 record. The record rewrite, the file rewrite and the run driver fill
// them; the window, the command line and the report read them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ContentHash.h"
#include "common/PointConversion.h"

namespace tenkova {

// How the A01 records of one file came out.
struct RecordCounts {
  std::int32_t grid = 0;       // converted through the grid
  std::int32_t fallback = 0;   // converted by the three-parameter translation
  std::int32_t failed = 0;     // the conversion gave the failure result (-9999)
  // Written back unchanged: the record cannot be taken apart (a comma before
  // or after X or Y missing), X or Y is not a number, the result is not a
  // finite number, or X and Y are both already the failure result.
  std::int32_t unchanged = 0;
  std::int32_t alreadyFailed = 0;  // of unchanged: X and Y both exactly -9999 (the failure result of a run)
  std::int32_t converted = 0;  // converted by correction grids alone (a run without TKY2JGD step)
  // What each correction grid of the run did (in their order): corrected,
  // or no value there (outside: passed through unchanged).
  struct Correction {
    std::int32_t corrected = 0;
    std::int32_t outside = 0;
  };
  std::array<Correction, kMaxCorrectionGrids> corrections{};
  std::int32_t heightsCorrected = 0;   // height fields rewritten by a height grid
  std::int32_t heightsNotNumber = 0;   // a height grid had a value but the field held no number: kept
};

enum class FileStatus {
  Converted,         // rewritten; its backup kept or deleted as asked
  NoRecords,         // holds no A01 record: left alone
  Failed,            // could not be read, backed up, written or replaced, or changed during the run: see error
  Stopped,           // the run was stopped before this file was replaced: left exactly as it was
  Duplicate,         // another name (a link) of a file this run converts under an earlier name: left alone
  AlreadyConverted,  // holds exactly the output of an earlier run from the same datum: skipped (see convertedBefore)
};

struct FileOutcome {
  std::filesystem::path path;
  FileStatus status = FileStatus::NoRecords;
  std::int32_t lines = 0;
  std::int32_t records = 0;
  RecordCounts counts;
  bool backupKept = false;
  std::filesystem::path backupPath;
  std::string error;   // UTF-8, the message shown for a failed file (or a converted one whose backup stayed)
  std::string notice;  // UTF-8, shown for a converted or duplicate file: what else the user should know
  // UTF-8: when the file held the output of an earlier conversion (the
  // ledger's), when and how that one converted it ("... に変換済みです。").
  std::string convertedBefore;
  ContentDigest digest;  // of the contents the survey read, when the run keeps a ledger
};

struct RunSummary {
  std::vector<FileOutcome> files;  // every file looked at, in run order
  std::int32_t converted = 0;      // files rewritten
  bool nothingToConvert = false;   // the run ended before touching any file
  bool stopped = false;            // the display asked the run to stop (RunDisplay::StopRequested)
  bool cancelled = false;          // the guard's question was answered with Cancel: nothing converted
  std::int32_t alreadyConverted = 0;  // files skipped as the output of an earlier run (AlreadyConverted)
  std::string run;                    // the run's identity in the ledger; empty when it kept none
  std::string ledgerProblem;          // UTF-8: the ledger could not be read or written (said once in the run)
};

// One A01 record as the run rewrote it, for reports.
enum class RecordOutcome { Grid, Fallback, Failed, Unchanged, Converted };

struct RecordEvent {
  const std::filesystem::path& file;
  std::int32_t lineNumber;        // 1-based
  std::string_view pointNumber;   // bytes between the first and second comma
  std::string_view pointName;     // bytes between the second and third comma (CP932)
  std::string_view xText;         // the X and Y fields as read
  std::string_view yText;
  double xBefore;                 // as read (NaN when not a number)
  double yBefore;
  double xAfter;                  // as converted (equal to before when unchanged)
  double yAfter;
  RecordOutcome outcome;
  // In a run with correction grids: how the conversion went step by step,
  // and the height field before and after (the same text when it was not
  // corrected).
  ConversionMethod method;
  CorrectionSteps corrections;
  std::string_view heightBefore;
  std::string_view heightAfter;
  // The X and Y texts the rewrite wrote with the run's pattern (empty where
  // it wrote none: the record unchanged, or its texts kept as they were), so
  // that a report need not format them again.
  std::string_view xWritten = {};
  std::string_view yWritten = {};
};

class RecordRows;

// Receives every A01 record (also one that could not be taken apart).
class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  virtual void OnRecord(const RecordEvent& event) = 0;
  // An observer that takes rows made for it where the records are
  // rewritten (see RecordRows.h) instead of OnRecord says how; null: every
  // record comes through OnRecord.
  virtual RecordRows* Rows() { return nullptr; }
};

}  // namespace tenkova
