/*
 * Carries out the restore and history commands on the ledger of conversions. Both find the folder
 * through LedgerFolderFrom, open the ledger and read all of it before doing anything else, and
 * give up with a failure status when either step fails. Restore then passes the chosen entries one
 * by one to RestoreConversion, while history compares the recorded digests and hashes with the
 * files as they are now. Results go to stdout, problems to stderr.
 */
#include "cli/LedgerCommands.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "batch/ChainDescription.h"
#include "batch/ConversionGuard.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"
#include "batch/Restore.h"
#include "cli/ConsoleText.h"
#include "cli/ExitStatus.h"
#include "common/CachePlatform.h"
#include "common/ContentHash.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/CorrectionGridFile.h"

namespace tenkova::cli {

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& path) { return PathToUtf8(path); }

// Writes status only when it returns none, so the caller can start from success and return status
// unchanged on failure.
std::optional<Ledger> OpenLedger(const std::string& option, int& status) {
  std::string problem;
  const std::optional<fs::path> folder = LedgerFolderFrom(option, problem);
  if (!folder) {
    // An empty problem means that the environment variable switched the ledger off; the command
    // still fails, as it has nothing to work on.
    WriteTextLine(stderr, problem.empty() ? std::string("変換の記録は使わない設定です (TENKOVA_LEDGER_DIR)") : problem);
    status = kExitFailure;
    return std::nullopt;
  }
  return std::optional<Ledger>(std::in_place, *folder);
}

bool ReadLedger(const Ledger& ledger, LedgerContents& contents) {
  contents = ledger.Read();
  if (contents.error) {
    WriteTextLine(stderr,
                  "変換の記録 " + Text(ledger.File()) + " を読み込めません (" + ErrorText(contents.error) + ")");
    return false;
  }
  // Damaged lines only cause a warning: the entries that could be read are still used.
  if (contents.skippedLines > 0) {
    WriteTextLine(stderr, "変換の記録 " + Text(ledger.File()) + " の " + std::to_string(contents.skippedLines) +
                              " 行は壊れているため読み飛ばしました");
  }
  return true;
}

// The header lines of a correction grid file, as the file holds them now:
// the lines before its first record.
std::string GridHeader(const fs::path& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return {};
  LineReader reader(file);
  std::string header;
  std::string_view line;
  for (std::int32_t n = 0; n <= kMaxCorrectionHeaderLines && reader.Next(line); ++n) {
    std::int32_t code = 0;
    float values[3];
    // The first line that does not parse with result 0 ends the header, as does one too long for
    // the reader. The line is appended before the next call of Next, since the view refers to text
    // held elsewhere.
    if (reader.TooLong() || ParseCorrectionRecord(line, code, values) != 0) break;
    header += line;
    header += '\n';
  }
  std::fclose(file);
  return header;
}

// What a file holds now compared with an entry's output.
std::string StateText(const LedgerEntry& entry, const std::optional<ContentDigest>& now) {
  if (!now) return "ﾌｧｲﾙが見つかりません";
  // A restore entry has the digests the other way round: its after is the unconverted contents.
  // For a file converted from A to B and then restored to A, the convert entry reports a return to
  // the former contents and the restore entry reports them unchanged.
  if (*now == entry.after) {
    return entry.action == LedgerAction::Convert ? "この変換の結果のままです" : "変換前の内容のままです";
  }
  if (*now == entry.before) {
    return entry.action == LedgerAction::Convert ? "変換前の内容に戻っています" : "変換後の内容に戻っています";
  }
  return "その後変更されています";
}

}  // namespace

std::optional<fs::path> LedgerFolderFrom(const std::string& option, std::string& problem) {
  problem.clear();
  if (!option.empty()) return PathFromUtf8(option);
  const std::optional<fs::path> folder = UserLedgerFolder();
  // None on purpose (the variable says so) goes without a word.
  if (!folder && !std::getenv(kLedgerFolderVariable)) {
    // getenv gives null only for an unset variable, so one set to an empty value leaves problem
    // empty, which OpenLedger relies on to choose its text.
    problem = "変換の記録の置き場所 (ﾎｰﾑﾌｫﾙﾀﾞ) がわからないため、変換済みのﾌｧｲﾙかどうかを確かめず、記録もしません";
  }
  return folder;
}

int RunRestore(const RestoreOptions& options) {
  int status = kExitSuccess;
  std::optional<Ledger> ledger = OpenLedger(options.ledgerFolder, status);
  if (!ledger) return status;
  LedgerContents contents;
  if (!ReadLedger(*ledger, contents)) return kExitFailure;
  // With lastRun the target is not looked at.
  const std::vector<LedgerEntry> entries = options.lastRun ? RunEntries(contents, NewestRun(contents))
                                                           : EntriesToRestore(contents, PathFromUtf8(options.target));
  if (entries.empty()) {
    WriteTextLine(stderr, options.lastRun ? std::string("変換の記録に変換がありません")
                                          : options.target + " の変換は記録されていません");
    return kExitFailure;
  }
  FolderLocks locks;
  FileOperations files;
  std::int32_t restored = 0;
  // A refused entry does not stop the loop; the files after it are still tried, and the failure
  // status stays set.
  for (const LedgerEntry& entry : entries) {
    const RestoreOutcome outcome = RestoreConversion(entry, &*ledger, locks, files);
    if (outcome.status == RestoreStatus::Restored) {
      ++restored;
      WriteTextLine(stdout, outcome.message);
    } else if (outcome.status == RestoreStatus::AlreadyRestored) {
      WriteTextLine(stderr, outcome.message);  // as asked already: no failure
    } else {
      WriteTextLine(stderr, outcome.message);
      status = kExitFailure;
    }
  }
  // Files that were already restored count among those not restored here. With 3 entries, 2
  // restored and 1 already restored, the line says 2 and adds 1 in brackets, yet the status stays
  // 0.
  WriteTextLine(stdout, std::to_string(restored) + " 本のﾌｧｲﾙを変換前の内容に戻しました" +
                            (restored < static_cast<std::int32_t>(entries.size())
                                 ? " (" + std::to_string(entries.size() - static_cast<std::size_t>(restored)) +
                                       " 本は戻しませんでした)"
                                 : std::string()));
  // Output may still be buffered, so a write error can first show at the flush; ferror also
  // catches one from an earlier write.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) status = kExitFailure;
  return status;
}

int RunHistory(const HistoryOptions& options) {
  int status = kExitSuccess;
  std::optional<Ledger> ledger = OpenLedger(options.ledgerFolder, status);
  if (!ledger) return status;
  LedgerContents contents;
  if (!ReadLedger(*ledger, contents)) return kExitFailure;
  fs::path wanted;
  bool folder = false;
  if (!options.target.empty()) {
    std::error_code error;
    // Made absolute and normalized to compare with the entries' paths: /data/x/../a.txt becomes
    // /data/a.txt.
    wanted = fs::absolute(PathFromUtf8(options.target), error).lexically_normal();
    // A target that no longer exists is not a directory, so it is matched as a file name.
    folder = fs::is_directory(wanted, error);
  }
  std::map<fs::path, std::optional<ContentDigest>> now;  // each file hashed once
  std::size_t listed = 0;
  for (const LedgerEntry& entry : contents.entries) {
    const fs::path file = entry.file.lexically_normal();
    // A folder matches only the files directly in it: /data lists /data/a.txt but not
    // /data/sub/b.txt.
    if (!wanted.empty() && !(folder ? file.parent_path() == wanted : file == wanted)) continue;
    // Keyed by the normalized path, so several entries of one file share a digest; a failed digest
    // is kept too and not tried again.
    auto [it, fresh] = now.try_emplace(file);
    if (fresh) it->second = DigestFile(file);
    ++listed;
    WriteTextLine(stdout, LedgerTimeText(entry.time) + "  " +
                              (entry.action == LedgerAction::Convert ? "変換" : "元に戻す") + "  " + Text(entry.file));
    WriteTextLine(stdout, "  " + ConversionText(entry) + "、小数 " + std::to_string(entry.digits) + " 桁" +
                              (entry.action == LedgerAction::Restore ? " の変換を元に戻しました" : ""));
    if (entry.datumShift) WriteTextLine(stdout, "  ﾊﾟﾗﾒｰﾀﾌｧｲﾙ: " + Text(entry.parameterFile));
    for (std::size_t k = 0; k < entry.grids.size(); ++k) {
      const LedgerGrid& grid = entry.grids[k];
      std::string line = "  補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ " + std::to_string(k + 1) + ": " + Text(grid.path);
      const std::optional<Hash128> hash = HashFile(grid.path);
      if (!hash) {
        line += " (見つかりません)";
      } else if (!(*hash == grid.hash)) {
        line += " (変換の後に変わっています)";
      } else {
        // Shown only while the hash still matches: the header is read from the file as it is now,
        // and changed contents would show a header the conversion did not use.
        const std::string header = HeaderDisplayText(GridHeader(grid.path));
        const std::string first = header.substr(0, header.find('\n'));
        if (!first.empty()) line += " 「" + first + "」";
      }
      WriteTextLine(stdout, line);
    }
    if (entry.action == LedgerAction::Convert) {
      WriteTextLine(stdout, "  ﾊﾞｯｸｱｯﾌﾟ: " + (entry.backup.empty() ? std::string("削除しました") : Text(entry.backup)));
    } else {
      WriteTextLine(stdout, "  元の内容: " + Text(entry.backup) + " から");
    }
    // Each entry is compared with the present contents, so an older entry of a file converted
    // again later can report a change.
    WriteTextLine(stdout, "  現在: " + StateText(entry, it->second));
  }
  // Finding nothing to list is reported but is no failure, unlike in RunRestore.
  if (listed == 0) {
    WriteTextLine(stderr, options.target.empty() ? std::string("変換の記録はまだありません")
                                                 : options.target + " の変換は記録されていません");
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) status = kExitFailure;
  return status;
}

}  // namespace tenkova::cli
