/*
 * Puts a converted file's former contents back from its backup, relying on recorded content
 * digests rather than on names or times. EntriesToRestore picks the ledger entry for each file,
 * Check proves that file and backup still hold what that entry recorded, and RestoreConversion
 * repeats that check under the folder lock before it writes. The copy is built in a temporary
 * file, and until the final replace each way out leaves the target's contents alone. A successful
 * restore is appended to the ledger with the digests swapped, which is the form RestoredSince
 * searches for.
 */
#include "batch/Restore.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "batch/ConversionGuard.h"
#include "common/ContentHash.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

namespace fs = std::filesystem;

// Names a backup may have been moved aside to by later runs (backup.1,
// backup.2, ...) that are looked at for the former contents.
constexpr int kMovedAsideNames = 1000;

std::string Text(const fs::path& path) { return PathToUtf8(path); }

std::string Reason(const std::error_code& error) { return " (" + ErrorText(error) + ")"; }

// An error code of 0 would read as success, so a failure that left errno at 0 is reported as EIO.
// Callers clear errno before the call that may fail, so that an older value is not blamed.
std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

// Makes paths comparable as text, for instance "a/../b.sim" and "b.sim". Links are not resolved,
// so a link and its target stay two different files here.
fs::path Normal(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal();
}

// Works on a copy of outcome, so the path and entry already filled in travel with the refusal.
RestoreOutcome Refusal(RestoreOutcome outcome, RestoreStatus status, std::string message) {
  outcome.status = status;
  outcome.message = std::move(message);
  return outcome;
}

// The digest of a file read through files; none when it cannot be read.
std::optional<ContentDigest> Digest(const fs::path& path, FileOperations& files) {
  errno = 0;
  std::FILE* file = files.Open(path, "rb");
  if (!file) return std::nullopt;
  std::optional<ContentDigest> digest = DigestOpenFile(file);
  std::fclose(file);
  return digest;
}

// What the checks before the write found.
struct Checked {
  // Status Restored here means only that each check passed; nothing has been written yet.
  RestoreOutcome outcome;
  fs::path real;    // the file the name leads to
  FileInfo looked;  // the file as it was hashed
};

// Everything short of writing: the entry is a conversion, the file holds
// its output, a backup holds its former contents.
Checked Check(const LedgerEntry& entry, FileOperations& files) {
  Checked checked;
  RestoreOutcome& outcome = checked.outcome;
  outcome.path = entry.file;
  outcome.entry = entry;
  const std::string name = Text(entry.file);
  if (entry.action == LedgerAction::Restore) {
    outcome = Refusal(outcome, RestoreStatus::AlreadyRestored,
                      name + " は " + LedgerTimeText(entry.time) + " に変換前の内容に戻してあります");
    return checked;
  }
  checked.real = entry.file;
  FileInfo info;
  // A link is followed to its target so that the later replace puts a new file in the target's
  // place and leaves the link itself alone.
  if (!files.InspectEntry(entry.file, info) && info.symlink) {
    std::error_code error;
    checked.real = fs::canonical(entry.file, error);
    if (error) {
      outcome = Refusal(outcome, RestoreStatus::Edited,
                        name + " のﾘﾝｸ先が見つからないため、元に戻しませんでした" + Reason(error));
      return checked;
    }
  }
  // The file's state is taken before its contents are hashed. A change made during the hashing
  // then shows up as a difference in RestoreConversion's last look.
  const std::error_code looked = files.Inspect(checked.real, checked.looked);
  const std::optional<ContentDigest> now = looked ? std::nullopt : Digest(checked.real, files);
  if (!now) {
    outcome = Refusal(
        outcome, RestoreStatus::Edited,
        name + " が見つからないか読み込めないため、元に戻しませんでした" + (looked ? Reason(looked) : std::string()));
    return checked;
  }
  if (!(*now == entry.after)) {
    outcome =
        Refusal(outcome, RestoreStatus::Edited,
                name + " は " + LedgerTimeText(entry.time) + " の変換の後に変更されているため、元に戻しませんでした");
    return checked;
  }
  if (entry.backup.empty()) {
    outcome = Refusal(outcome, RestoreStatus::NoBackup, name + " は変換の時にﾊﾞｯｸｱｯﾌﾟを削除したため、元に戻せません");
    return checked;
  }
  bool anyBackup = false;
  // n = 0 is the recorded backup name itself, and its absence does not end the search. For
  // example, with x.bak gone, x.bak.1 holding other contents and x.bak.2 matching entry.before,
  // x.bak.2 is used; a missing x.bak.1 would have ended the search before it.
  for (int n = 0; n <= kMovedAsideNames; ++n) {
    fs::path candidate = entry.backup;
    if (n > 0) {
      candidate += ".";
      candidate += std::to_string(n);
    }
    FileInfo there;
    if (files.InspectEntry(candidate, there)) {
      if (n > 0) break;  // moved-aside names are taken in turn: the first gap ends them
      continue;
    }
    // Set before the contents are read, so a backup that exists but cannot be read counts as
    // changed, not as missing.
    anyBackup = true;
    const std::optional<ContentDigest> held = Digest(candidate, files);
    if (held && *held == entry.before) {
      outcome.backupUsed = candidate;
      outcome.status = RestoreStatus::Restored;
      return checked;
    }
  }
  outcome = Refusal(outcome, anyBackup ? RestoreStatus::BackupChanged : RestoreStatus::BackupMissing,
                    anyBackup ? name + " のﾊﾞｯｸｱｯﾌﾟ " + Text(entry.backup) +
                                    " は変換前の内容と違う (変更された) ため、元に戻しませんでした"
                              : name + " のﾊﾞｯｸｱｯﾌﾟ " + Text(entry.backup) + " が見つからないため、元に戻せません");
  return checked;
}

// A bare file name has an empty parent path, which stands for the current folder.
fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

std::vector<LedgerEntry> EntriesToRestore(const LedgerContents& contents, const fs::path& target) {
  const fs::path wanted = Normal(target);
  std::error_code error;
  const bool folder = fs::is_directory(wanted, error);
  // Each file's entries, oldest first.
  std::map<fs::path, std::vector<const LedgerEntry*>> byFile;
  for (const LedgerEntry& entry : contents.entries) {
    const fs::path file = Normal(entry.file);
    // For a folder only files directly inside it match; entries for files in subfolders are passed
    // over.
    if (folder ? file.parent_path() == wanted : file == wanted) byFile[file].push_back(&entry);
  }
  std::vector<LedgerEntry> chosen;
  for (const auto& [file, entries] : byFile) {
    const std::optional<ContentDigest> now = DigestFile(file);
    const LedgerEntry* pick = nullptr;
    if (now) {
      // Newest first, skipping restores. Say a file was converted from A to B, then from B to C,
      // then restored to B: its contents now match the first conversion, so that one is picked and
      // a further restore leads back to A.
      for (auto it = entries.rbegin(); it != entries.rend() && !pick; ++it) {
        if ((*it)->action == LedgerAction::Convert && (*it)->after == *now) pick = *it;
      }
    }
    // Each list holds at least one entry, since it is created by the push_back above, so back() is
    // valid.
    chosen.push_back(pick ? *pick : *entries.back());
  }
  return chosen;
}

const LedgerEntry* RestoredSince(const LedgerContents& contents, const LedgerEntry& conversion) {
  // Compared by value, so conversion may be a copy and need not point into contents.
  const auto same = [&conversion](const LedgerEntry& e) {
    return e.action == LedgerAction::Convert && e.run == conversion.run && e.time == conversion.time &&
           e.file == conversion.file && e.before == conversion.before && e.after == conversion.after;
  };
  const auto made = std::find_if(contents.entries.begin(), contents.entries.end(), same);
  if (made == contents.entries.end()) return nullptr;
  // The search starts after the conversion, so a restore recorded before it, perhaps of an earlier
  // conversion with the same contents, does not count.
  const auto restore = std::find_if(made + 1, contents.entries.end(), [&conversion](const LedgerEntry& e) {
    return e.action == LedgerAction::Restore && e.file == conversion.file && e.before == conversion.after &&
           e.after == conversion.before;
  });
  return restore == contents.entries.end() ? nullptr : &*restore;
}

RestoreOutcome CheckRestore(const LedgerEntry& entry, FileOperations& files) { return Check(entry, files).outcome; }

RestoreOutcome RestoreConversion(const LedgerEntry& entry, Ledger* ledger, FolderLocks& locks, FileOperations& files) {
  const std::string name = Text(entry.file);
  {
    // The folder first: no run of ours may be converting the file while it
    // is looked at and put back.
    RestoreOutcome busy;
    busy.path = entry.file;
    busy.entry = entry;
    // An entry that is itself a restore skips the lock, because Check refuses it at once without
    // looking at the file. Only Busy stops the work; other results of Lock let it go on.
    if (entry.action == LedgerAction::Convert && locks.Lock(FolderOf(entry.file)) == FolderLocks::Result::Busy) {
      return Refusal(busy, RestoreStatus::Busy,
                     "ﾌｫﾙﾀﾞ " + Text(FolderOf(entry.file)) + " では変換が実行中のため、" + name +
                         " は元に戻しませんでした。その変換が終わってからもう一度実行してください");
    }
  }
  // Checked here even if the caller ran CheckRestore before, because the file or backup may have
  // changed before the lock was taken.
  Checked checked = Check(entry, files);
  RestoreOutcome outcome = checked.outcome;
  if (outcome.status != RestoreStatus::Restored) return outcome;
  // Through a link the real file may lie in another folder, and that is where the temporary file
  // and the replace go, so that folder is locked as well.
  if (locks.Lock(FolderOf(checked.real)) == FolderLocks::Result::Busy) {
    return Refusal(outcome, RestoreStatus::Busy,
                   "ﾌｫﾙﾀﾞ " + Text(FolderOf(checked.real)) + " では変換が実行中のため、" + name +
                       " は元に戻しませんでした。その変換が終わってからもう一度実行してください");
  }
  const auto failed = [&](const std::string& what, const std::error_code& error) {
    return Refusal(outcome, RestoreStatus::Failed,
                   name + what + Reason(error) + "。" + name + " は変換後の内容のままです");
  };

  // The former contents into a new file beside the file, checked once more
  // as they are copied.
  TemporaryFile temporary;
  // Created in the real file's own folder, since a rename cannot take a file from one file system
  // to another.
  if (const std::error_code error = files.CreateTemporary(FolderOf(checked.real), temporary)) {
    return failed(" を元に戻す一時ﾌｧｲﾙを作成できないため、元に戻しませんでした", error);
  }
  // Closes the stream only if it is still open: temporary.file is set to null after Close below,
  // so a later discard does not close it twice.
  const auto discard = [&]() {
    if (temporary.file) std::fclose(temporary.file);
    temporary.file = nullptr;
    files.Remove(temporary.path);
  };
  errno = 0;
  std::FILE* in = files.Open(outcome.backupUsed, "rb");
  if (!in) {
    const std::error_code error = LastError();
    discard();
    return failed(" のﾊﾞｯｸｱｯﾌﾟを読み込めないため、元に戻しませんでした", error);
  }
  // Hashes the very bytes being copied, because the backup could have changed since Check read it.
  ContentHasher hasher;
  std::error_code error;
  char block[1 << 16];
  std::size_t got = 0;
  while (!error && (got = std::fread(block, 1, sizeof block, in)) > 0) {
    hasher.Add(block, got);
    errno = 0;
    if (files.Write(block, got, temporary.file) != got) error = LastError();
  }
  // fread returns 0 both at the end and on a read failure; ferror tells them apart, so a cut-off
  // copy is not taken for a whole one.
  if (!error && std::ferror(in)) error = LastError();
  std::fclose(in);
  // A digest that differs has no system error of its own, so it is reported as an I/O error.
  if (!error && !(hasher.Digest() == entry.before)) error = std::make_error_code(std::errc::io_error);
  if (error) {
    discard();
    return failed(" のﾊﾞｯｸｱｯﾌﾟを読み込めないか読み込み中に変わったため、元に戻しませんでした", error);
  }
  // Attributes are set while the stream is open and before the sync. The file is closed whatever
  // happened, and the first error is the one reported.
  error = files.KeepAttributes(temporary.file, checked.looked, false);
  if (!error) error = files.Sync(temporary.file);
  const std::error_code closed = files.Close(temporary.file);
  temporary.file = nullptr;
  if (!error) error = closed;
  if (error) {
    discard();
    return failed(" の元の内容をﾃﾞｨｽｸに書き込めないため、元に戻しませんでした", error);
  }
  // The last look: the file is still the one that was hashed.
  FileInfo now;
  // A file that can no longer be inspected counts as changed too. This comes as late as possible,
  // after the slow copy and sync, to keep the time between look and replace short.
  if (files.InspectEntry(checked.real, now) || !now.regular || !SameContentsAsBefore(checked.looked, now)) {
    discard();
    return Refusal(outcome, RestoreStatus::Edited,
                   name + " は元に戻す間にほかのﾌﾟﾛｸﾞﾗﾑによって変更されたため、元に戻しませんでした");
  }
  // The step that changes the target. From here on the restore stands, and a ledger failure below
  // only adds to the message.
  error = files.Replace(temporary.path, checked.real);
  if (error) {
    discard();
    return failed(" を元の内容に置き換えられないため、元に戻しませんでした", error);
  }
  outcome.message = name + " を変換前の内容に戻しました (ﾊﾞｯｸｱｯﾌﾟ " + Text(outcome.backupUsed) + " から)";

  if (ledger) {
    // Starts from the conversion's entry so that file stays the recorded name, not the link's
    // target; RestoredSince matches on it. Before and after trade places, since the restore went
    // from the converted contents to the former ones.
    LedgerEntry restore = entry;
    restore.action = LedgerAction::Restore;
    restore.time.clear();
    restore.run.clear();
    restore.before = entry.after;
    restore.after = entry.before;
    restore.backup = outcome.backupUsed;
    if (const std::error_code recorded = ledger->Append(restore)) {
      outcome.message += "。変換の記録 " + Text(ledger->File()) + " には書き込めませんでした" + Reason(recorded);
    }
  }
  return outcome;
}

}  // namespace tenkova
