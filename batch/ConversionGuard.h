#pragma once
// The guard against converting a file twice: before a run converts
// anything, the files whose contents are exactly the output of an earlier
// conversion (as the ledger records it) from the datum the run starts from
// are named to whoever started the run, once, and it answers for all of them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ChainDescription.h"
#include "batch/ConversionRequest.h"
#include "batch/Ledger.h"

namespace tenkova {

// A file of the run that already holds an earlier run's output.
struct GuardedFile {
  std::filesystem::path path;  // as the run names it
  LedgerEntry earlier;         // the latest conversion whose output it holds
};

enum class GuardAnswer : std::uint8_t {
  Skip,          // leave those files as they are; convert the others (the default)
  ConvertAgain,  // convert them too
  Cancel,        // convert nothing; the run ends at once
};

// Asked once per run, on the run's thread, after the survey and before any
// file is converted, and only when at least one file is guarded. The window
// shows a dialog; the command line answers from its options.
class ConversionGuard {
 public:
  virtual ~ConversionGuard() = default;
  // files: every guarded file of the run, in run order.
  virtual GuardAnswer AskAboutConverted(const std::vector<GuardedFile>& files) = 0;
};

// A guard that gives the same answer every time (the command line: Skip,
// or ConvertAgain with --again).
class FixedGuardAnswer : public ConversionGuard {
 public:
  explicit FixedGuardAnswer(GuardAnswer answer) : answer_(answer) {}
  GuardAnswer AskAboutConverted(const std::vector<GuardedFile>&) override { return answer_; }

 private:
  GuardAnswer answer_;
};

// What a run does with the ledger. Without a ledger nothing is recorded or
// guarded; without a guard, guarded files are skipped.
struct RunLedger {
  Ledger* ledger = nullptr;
  ConversionGuard* guard = nullptr;
};

// True when converting a file that holds earlier's output with this run's
// direction and chain would convert it from a datum it is no longer on
// (the same direction again, e.g. Tokyo to JGD2000 twice): the run starts
// from another datum than the one earlier ended on. Converting back, or on
// to JGD2011 from JGD2000, is not guarded.
bool GuardsAgainst(const LedgerEntry& earlier, Direction direction, const ChainDescription& chain);

// The texts of an entry for people:
// "2026/12/20 14:05" (from the entry's ISO 8601 time; the text itself when
// it is not one);
std::string LedgerTimeText(std::string_view time);
// "日本測地系→世界測地系（第Ⅸ系）" ("…→世界測地系 JGD2011…", "JGD2000→JGD2011…"
// for the chains with correction grids);
std::string ConversionText(const LedgerEntry& entry);
// "/data/a.sim は 2026/12/20 14:05 に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。"
std::string ConvertedBeforeText(const std::filesystem::path& path, const LedgerEntry& earlier);

}  // namespace tenkova
