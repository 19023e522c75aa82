// A folder run with the ledger, its small files converted several at a time,
// against the same run on one thread, when the ledger fails at one file's
// entry: the files before it are recorded, the message comes in that file's
// turn, and the run goes on without the ledger, exactly as on one thread.
// (Entries written in one write fail together: the failure is the first
// one's.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "batch/ConversionGuard.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"
#include "batch/RunConversion.h"
#include "common/Platform.h"
#include "tests/batch/RecordingDisplay.h"
#include "tests/batch/TestFiles.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

const PointConversion kShift = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

class NoMessages final : public MessageSink {
 public:
  void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

// A ledger whose write of its n-th entry fails (as on a full disk), with
// every entry that write holds; the others are written.
class FailingLedger final : public Ledger {
 public:
  FailingLedger(fs::path folder, int failAt) : Ledger(std::move(folder)), failAt_(failAt) {}

 protected:
  std::error_code WriteLines(std::string_view lines) override {
    const int before = written_;
    written_ += static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    if (before < failAt_ && failAt_ <= written_) return std::make_error_code(std::errc::no_space_on_device);
    return Ledger::WriteLines(lines);
  }

 private:
  const int failAt_;
  int written_ = 0;  // entries handed to a write (one write at a time)
};

// A SIMA file of records records, and lines lines in all.
std::string Sima(int records, int lines, int seed) {
  std::string text = "G00,01,ledger,\r\n";
  for (int i = 1; i <= records; ++i) {
    text += "A01," + std::to_string(i) + ",P," + std::to_string(seed * 10 + i) + ".125,-" + std::to_string(i) +
            ".5,\r\n";
  }
  for (int i = records + 1; i < lines; ++i) text += "D00,line,\r\n";
  return text;
}

struct LedgerRun {
  std::vector<std::string> display;
  std::vector<std::string> recorded;  // the entries' files, in order
  std::vector<int> statuses;
  std::string problem;
  bool operator==(const LedgerRun&) const = default;
};

// The folder of texts converted on jobs threads, in the same place every
// time (so that every text of two runs compares), the ledger failing at its
// failAt-th entry.
LedgerRun RunFolder(const fs::path& place, const std::vector<std::string>& texts, int jobs, int failAt) {
  const fs::path folder = place / "folder";
  const fs::path state = place / "state";
  fs::remove_all(folder);
  fs::remove_all(state);
  fs::create_directories(folder);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    WriteBytes(folder / ("s" + std::to_string(100 + k) + ".sim"), texts[k]);
  }
  FailingLedger ledger(state, failAt);
  ConversionRequest request;
  request.target = Target::Folder;
  request.folderPath = folder;
  request.zone = 9;
  request.digits = 3;
  ParallelConversions parallel;
  parallel.jobs = jobs;
  parallel.filesAtOnce = true;
  parallel.make = [](Direction, MessageSink&) { return kShift; };
  NoMessages messages;
  parallel.messages = &messages;
  RecordingDisplay display;
  FileOperations files;
  FolderLocks locks;
  const RunSummary summary =
      RunConversion(request, display, kShift, kShift, nullptr, files, locks, RunLedger{&ledger, nullptr}, parallel);
  LedgerRun run;
  run.display = display.calls;
  for (const LedgerEntry& entry : ledger.Read().entries) run.recorded.push_back(PathToUtf8(entry.file.filename()));
  for (const FileOutcome& file : summary.files) run.statuses.push_back(static_cast<int>(file.status));
  run.problem = summary.ledgerProblem;
  return run;
}

TEST(ParallelLedger, AFailedEntryBelongsToItsFileOnAnyNumberOfThreads) {
  // Small files, a long one converted in blocks among them (the 13th), and
  // one without records.
  std::vector<std::string> texts;
  for (int k = 0; k < 40; ++k) texts.push_back(Sima(k == 25 ? 0 : 3 + k % 5, k == 12 ? 9000 : 20, k));
  TempFolder place;
  // The first entry, one among the small files, the long file's, the one
  // after it, the last.
  // Entries that arrive together share one write, and so share its
  // failure: the failure belongs to the first file of that write, and the
  // run must be the one-thread run whose ledger failed at that file.
  for (const int failAt : {1, 6, 13, 14, 39}) {
    SCOPED_TRACE(failAt);
    for (const int jobs : {4, 8}) {
      SCOPED_TRACE(jobs);
      const LedgerRun many = RunFolder(place.path(), texts, jobs, failAt);
      const int first = static_cast<int>(many.recorded.size()) + 1;
      EXPECT_LE(first, failAt);
      const LedgerRun one = RunFolder(place.path(), texts, 1, first);
      ASSERT_EQ(one.recorded.size(), static_cast<std::size_t>(first - 1));
      EXPECT_NE(one.problem.find("に書き込めないため、記録せずに変換を続けます"), std::string::npos);
      EXPECT_EQ(many.recorded, one.recorded);
      EXPECT_EQ(many.display, one.display);
      EXPECT_EQ(many.statuses, one.statuses);
      EXPECT_EQ(many.problem, one.problem);
    }
  }
}

}  // namespace
}  // namespace tenkova
