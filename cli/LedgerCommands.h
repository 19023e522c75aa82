#pragma once
// The ledger of conversions on the command line: where it is, and the
// restore and history commands.

#include <filesystem>
#include <optional>
#include <string>

namespace tenkova::cli {

// The ledger's folder: the one given (--ledger), else the user's
// (UserLedgerFolder). None when no ledger is to be kept: the variable
// TENKOVA_LEDGER_DIR set empty, or no home folder known (then problem says
// so; it stays empty for the variable).
std::optional<std::filesystem::path> LedgerFolderFrom(const std::string& option, std::string& problem);

struct RestoreOptions {
  std::string target;        // a file or a folder; empty with lastRun
  bool lastRun = false;      // the files of the newest run in the ledger
  std::string ledgerFolder;  // empty: the user's
};

struct HistoryOptions {
  std::string target;  // a file or a folder; empty: every entry
  std::string ledgerFolder;
};

// 0 when every file asked for got its former contents back; 1 when one was
// refused (edited since, backup missing or changed, deleted, nothing
// recorded) or could not be written, or the ledger could not be read.
int RunRestore(const RestoreOptions& options);

// Lists the entries, oldest first; 0, or 1 when the ledger cannot be read.
int RunHistory(const HistoryOptions& options);

}  // namespace tenkova::cli
