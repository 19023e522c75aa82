#pragma once
// Taking a conversion back: a file that still holds exactly the output the
// ledger recorded gets its former contents again, from the backup the
// ledger names, once that backup is found to hold exactly the recorded
// former contents. The write is a safe save: the former contents go into a
// new temporary file beside the file, synced, and take the file's name in
// one step. Anything else (the file edited since, the backup gone or
// changed, no backup kept) leaves the file untouched and says why.

#include <filesystem>
#include <string>
#include <vector>

#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"

namespace tenkova {

enum class RestoreStatus : std::uint8_t {
  Restored,         // the former contents are back (or, for CheckRestore, would be put back)
  NotInLedger,      // no conversion of this file is recorded
  AlreadyRestored,  // the file's latest entry is a restore: nothing left to take back
  Edited,           // the file no longer holds the recorded output (edited, converted elsewhere, gone)
  NoBackup,         // the run deleted the backup
  BackupMissing,    // the backup (and every name it may have been moved aside to) is gone
  BackupChanged,    // no backup holds exactly the recorded former contents
  Busy,             // another run holds the file's folder
  Failed,           // the former contents could not be written: see message
};

struct RestoreOutcome {
  std::filesystem::path path;
  RestoreStatus status = RestoreStatus::NotInLedger;
  std::string message;               // UTF-8: what became of the file and why
  LedgerEntry entry;                 // the conversion taken back (or that would have been)
  std::filesystem::path backupUsed;  // where the former contents were found
};

// What restore would take back for target (a file, or a folder: each file
// directly inside it that the ledger names, in the order of their names):
// for each file the latest conversion whose output it holds now (its
// contents are hashed), else its latest entry (a restore: RestoreConversion
// says it was put back already; a conversion: it says the file changed).
std::vector<LedgerEntry> EntriesToRestore(const LedgerContents& contents, const std::filesystem::path& target);

// The restore recorded since conversion (an entry of contents) that put
// exactly its former contents back in place of its output; null when the
// ledger has none. A file taken back by one restore is then told from a
// file edited since.
const LedgerEntry* RestoredSince(const LedgerContents& contents, const LedgerEntry& conversion);

// What RestoreConversion would do with entry now, without writing anything
// (status Restored: it would put the former contents back).
RestoreOutcome CheckRestore(const LedgerEntry& entry, FileOperations& files);

// Puts the former contents of entry's file back (see above) and records the
// restore in ledger (may be null; a ledger that cannot be written is
// reported in the message and does not undo the restore). The file's folder
// is locked through locks for the time of the write.
RestoreOutcome RestoreConversion(const LedgerEntry& entry, Ledger* ledger, FolderLocks& locks, FileOperations& files);

}  // namespace tenkova
