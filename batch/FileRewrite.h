#pragma once
// The two file-level operations of a run: counting the lines and A01 records
// of a SIMA file, and rewriting a file in place through its .BAK backup.

#include <cstdint>
#include <filesystem>
#include <string>

#include "batch/FileOperations.h"
#include "batch/RunDisplay.h"
#include "batch/RunResults.h"
#include "common/NumberPattern.h"
#include "common/PointConversion.h"

namespace tenkova {

struct RecordTally {
  std::int32_t records = 0;  // A01 records
  std::int32_t lines = 0;    // every line, empty ones too
  std::string error;         // UTF-8; empty when the file was read to its end
};

// Reads the file once; changes nothing. Lines end at CR LF, CR or LF.
RecordTally CountRecords(const std::filesystem::path& path, FileOperations& files);

// The path with its last three characters replaced by "BAK" (site1.sim gives
// site1.BAK in the same folder). Empty when the file name has fewer than three
// characters, so that the backup would not lie beside the file.
std::filesystem::path BackupPathFor(const std::filesystem::path& path);

// The first of backup.1, backup.2, ... that names nothing yet.
std::filesystem::path FreeRotatedName(const std::filesystem::path& backup);

// pattern, conversion and display are required; observer may be null.
struct RewriteSettings {
  bool deleteBackup = false;
  std::int32_t lineCount = 0;  // as counted by CountRecords; sets the line bar
  const NumberPattern* pattern = nullptr;
  const PointConversion* conversion = nullptr;
  RunDisplay* display = nullptr;
  RecordObserver* observer = nullptr;
};

// Rewrites the file in place, every line through RewriteRecord and ended with
// CR LF, and returns what became of it (status Converted or Failed, the record
// counts, where the backup is and whether it stays, the error text).
//
// Order of operations, each failure reported in error and none of them losing
// the former contents:
//  1. refuse a file that would be its own backup (X.BAK; x.bak where letter
//     case is ignored);
//  2. an existing backup is renamed to the first free name backup.1,
//     backup.2, ... (never replaced);
//  3. the file is copied to the backup, flushed and closed; only then is the
//     file opened for writing;
//  4. a failure while writing or closing restores the file from the backup,
//     which is kept;
//  5. the backup is deleted, when asked, only after the rewritten file was
//     written and closed without error, and never when a record was left
//     unchanged or came back as the failure result.
// The line bar runs from 0 to lineCount + 1, advancing after every line.
FileOutcome RewriteFile(const std::filesystem::path& path, const RewriteSettings& settings, FileOperations& files);

}  // namespace tenkova
