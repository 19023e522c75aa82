#pragma once
// The two file-level operations of a run: counting the lines and A01 records
// of a SIMA file, and rewriting a file in place through its .BAK backup.

#include <cstdint>
#include <filesystem>
#include <string>

#include "batch/ConversionWorkers.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/RunDisplay.h"
#include "batch/RunResults.h"
#include "common/ContentHash.h"
#include "common/NumberPattern.h"
#include "common/PointConversion.h"

namespace tenkova {

struct RecordTally {
  std::int32_t records = 0;  // A01 records
  std::int32_t lines = 0;    // every line, empty ones too
  std::string error;         // UTF-8; empty when the file was read to its end
  ContentDigest digest;      // of the bytes read, when asked for
};

// Reads the file once; changes nothing; with hash, its XXH3-128 and size go
// into tally.digest. Lines end at CR LF, CR or LF. A line
// longer than kMaxLineBytes (no SIMA file has one: a binary file, or a file
// ending in a long run of NUL bytes) is an error that names the line.
// With workers, the lines are counted on them in chunks while this thread
// reads and hashes (ChunkCount.h): the same tally; a file with a line too
// long or a failing read is counted again here, as without them.
RecordTally CountRecords(const std::filesystem::path& path, FileOperations& files, bool hash = false,
                         ConversionWorkers* workers = nullptr);

// The path with its last three characters replaced by "BAK" (site1.sim gives
// site1.BAK in the same folder). Empty when the file name has fewer than three
// characters, so that the backup would not lie beside the file.
std::filesystem::path BackupPathFor(const std::filesystem::path& path);

// Moves an existing backup aside to the first of backup.1, backup.2, ...
// that names nothing yet, without ever replacing or following a name (a
// symbolic link at backup is moved itself). No error when backup names
// nothing; the system's reason when a name cannot be looked at (too long).
// movedTo, when given, gets the name it was moved to (empty: not moved).
std::error_code MoveBackupAside(const std::filesystem::path& backup, FileOperations& files,
                                std::filesystem::path* movedTo = nullptr);

// What a rewrite knows of a file when its converted copy is complete and on
// the disk, just before the copy takes the file's name.
struct ReplaceFacts {
  const std::filesystem::path& path;  // as the run names it
  ContentDigest before;               // the contents read (the former ones)
  ContentDigest after;                // the converted contents
  std::filesystem::path backup;       // where the former contents stay; empty when the backup is not kept
};

// Told of every replace before it happens (the ledger's entry is written
// then, so that no interruption can leave a converted file unrecorded).
// Called on the rewrite's thread.
class ReplaceWitness {
 public:
  virtual ~ReplaceWitness() = default;
  virtual void BeforeReplace(const ReplaceFacts& facts) = 0;
};

// A rewrite that waits for its file's turn before it replaces the file (a
// folder run converting several files at once replaces them in the order of
// one thread). Asked on the rewrite's thread once the converted copy and
// the backup are synced and the backup has its name, before the last look,
// the ledger's entry and the replace. False: the run was stopped before the
// file's turn, and the file is left exactly as it was (the backup named for
// it removed, an older backup moved aside for it given its name back, the
// outcome Stopped).
class ReplaceTurn {
 public:
  virtual ~ReplaceTurn() = default;
  virtual bool AwaitTurn() = 0;
};

// pattern, conversion (or workers) and display are required; observer and locks may be
// null (without locks the rewrite takes its own for the file's folders).
struct RewriteSettings {
  bool deleteBackup = false;
  std::int32_t lineCount = 0;  // as counted by CountRecords; sets the line bar
  const NumberPattern* pattern = nullptr;
  const PointConversion* conversion = nullptr;
  RunDisplay* display = nullptr;
  RecordObserver* observer = nullptr;
  FolderLocks* locks = nullptr;  // the run's
  ReplaceWitness* witness = nullptr;
  ReplaceTurn* turn = nullptr;  // none: replaced at once
  // The digest of the contents the survey saw: a file that reads
  // otherwise now changed since, and is left as it is. Null: not checked.
  const ContentDigest* surveyed = nullptr;
  // When given, the records are rewritten in blocks on these workers, with
  // their conversions (conversion is then not used): the same bytes,
  // records, messages and order as on one thread.
  ConversionWorkers* workers = nullptr;
};

// Rewrites the file, every line through RewriteRecord and ended with CR LF,
// and returns what became of it (status Converted, Failed or Stopped, the
// record counts, where the backup is and whether it stays, the texts for the
// user). At every instant the file's name holds either its complete former
// contents or its complete converted contents, and a .BAK is never partial.
//
// Order of operations (each failure reported in error, none of them changing
// the file or an existing backup):
//  1. refuse a file that would be its own backup (X.BAK; x.bak where letter
//     case is ignored); a name that is a symbolic link stays a link and the
//     file it leads to is rewritten;
//  2. lock the folders of the file and of its backup (refused while another
//     run holds them); open the file for reading and writing (a file this
//     user may not write is refused) and note its identity, size and time;
//  3. one pass over the file: its bytes into a new temporary file beside
//     the backup name, its converted lines into a new temporary file beside
//     the file (both created exclusively, see CreateTemporaryFile); the
//     display may stop the run every few thousand lines (status Stopped, the
//     temporary files removed);
//  4. both given the file's permission bits (and owner and group where this
//     user may), the copy also its modification time; both synced to the
//     disk and closed;
//  5. the copy gets the backup name, never replacing or following what is
//     there (an existing backup is moved aside to backup.1, backup.2, ...),
//     unless deletion was asked for and every record was converted;
//  6. if the file changed since it was opened (identity, size, time), it is
//     left as the other program left it, the copy kept as its backup, and
//     the file counts as failed;
//  7. the converted file replaces the file in one atomic step (and the
//     folder is synced); a backup that is not kept is removed.
// The line bar runs from 0 to lineCount + 1, advancing after every line.
FileOutcome RewriteFile(const std::filesystem::path& path, const RewriteSettings& settings, FileOperations& files);

}  // namespace tenkova
