// A run with the ledger of conversions: what it records, the guard against
// converting a file twice (asked once per run, answered by a script here as
// the window's dialog or the command line answers), and a ledger that
// cannot be read or written never stopping a run.

#include "batch/ConversionGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "TestFiles.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/RunConversion.h"
#include "common/ContentHash.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

// There: X + 1, Y + 1; back: X - 1, Y - 1.
const PointConversion kThere = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };
const PointConversion kBack = [](double x, double y) { return ConvertedPoint{x - 1, y - 1, ConversionMethod::Grid}; };

// Y is fixed at 2, and the three decimals match the digits of the requests, so the output can be
// compared byte for byte.
std::string Sima(int x) { return "G00,01,guard,\r\nA01,1,P," + std::to_string(x) + ".000,2.000,\r\n"; }
// The expected file after a run: Sima(1) converted once is SimaAt(2, 3), converted twice SimaAt(3,
// 4).
std::string SimaAt(int x, int y) {
  return "G00,01,guard,\r\nA01,1,P," + std::to_string(x) + ".000," + std::to_string(y) + ".000,\r\n";
}

// Answers the guard's question as told and writes down what it was asked.
class ScriptedGuard : public ConversionGuard {
 public:
  explicit ScriptedGuard(GuardAnswer answer) : answer_(answer) {}
  // One element is added per question, so the size of asked is the number of questions and
  // asked[0] is the list of files in the first.
  GuardAnswer AskAboutConverted(const std::vector<GuardedFile>& files) override {
    asked.push_back(files);
    return answer_;
  }
  std::vector<std::vector<GuardedFile>> asked;

 private:
  GuardAnswer answer_;
};

// One ledger serves the runs of a test, which is how a later run can know of an earlier one. It
// lives in a folder of its own, so its files do not mix with those a folder run converts.
struct Fixture {
  TempFolder folder;
  TempFolder state;
  // Members are initialised in the order of declaration, so state has to stand above the ledger
  // that takes its path.
  Ledger ledger{state.path()};

  // Both the folder and the single file are filled in; the target decides which of them the run
  // uses.
  ConversionRequest Request(Target target, Direction direction = Direction::TokyoToJgd) const {
    ConversionRequest request;
    request.target = target;
    request.direction = direction;
    request.zone = 9;
    request.digits = 3;
    request.folderPath = folder.path();
    request.simaPath = folder / "a.sim";
    return request;
  }
  // File operations and locks are new for each run, so two runs share just what is on disk and the
  // ledger object.
  RunSummary Run(const ConversionRequest& request, ConversionGuard* guard, RecordingDisplay& display) {
    FileOperations files;
    FolderLocks locks;
    return RunConversion(request, display, kThere, kBack, nullptr, files, locks, RunLedger{&ledger, guard});
  }
  RunSummary Run(const ConversionRequest& request, ConversionGuard* guard) {
    RecordingDisplay display;
    return Run(request, guard, display);
  }
};

// The result refers into the summary, which has to outlive it.
const FileOutcome& Entry(const RunSummary& summary, const std::string& name) {
  for (const FileOutcome& file : summary.files) {
    if (file.path.filename() == name) return file;
  }
  // A missing name is noted as a failure, but a reference still has to be returned; the static
  // object stays valid, so the test can go on to its other checks.
  static const FileOutcome none;
  ADD_FAILURE() << name << " is not in the run";
  return none;
}

TEST(Guard, EveryConversionIsRecordedBeforeItsFileIsReplaced) {
  Fixture f;
  WriteBytes(f.folder / "a.sim", Sima(1));
  WriteBytes(f.folder / "TKY2JGD.par", "header\nheader\n");
  WriteBytes(f.folder / "grid.par", "a correction grid\n");
  ConversionRequest request = f.Request(Target::OneFile);
  request.parameterPath = f.folder / "TKY2JGD.par";
  // The chain carries the same text as the file on disk, so the hash in the entry can be checked
  // against the file.
  request.chain.grids = {{f.folder / "grid.par", "a correction grid\n", false}};
  const RunSummary summary = f.Run(request, nullptr);
  ASSERT_EQ(summary.converted, 1);
  const LedgerContents contents = f.ledger.Read();
  ASSERT_EQ(contents.entries.size(), 1u);
  const LedgerEntry& entry = contents.entries[0];
  EXPECT_EQ(entry.run, summary.run);
  EXPECT_EQ(entry.action, LedgerAction::Convert);
  EXPECT_TRUE(entry.file.is_absolute());
  // Compared as files, not as text: the ledger may spell the same path differently, for instance
  // when the temporary folder is reached through a link.
  EXPECT_TRUE(fs::equivalent(entry.file, f.folder / "a.sim"));
  const std::string before = Sima(1);
  const std::string after = SimaAt(2, 3);
  EXPECT_EQ(ReadBytes(f.folder / "a.sim"), after);
  // A digest is the 128-bit hash together with the size, taken here from the whole file before and
  // after the run.
  EXPECT_EQ(entry.before, (ContentDigest{HashBytes128(before.data(), before.size()), before.size()}));
  EXPECT_EQ(entry.after, (ContentDigest{HashBytes128(after.data(), after.size()), after.size()}));
  EXPECT_EQ(entry.direction, Direction::TokyoToJgd);
  EXPECT_EQ(entry.zone, 9);
  EXPECT_EQ(entry.digits, 3);
  EXPECT_TRUE(fs::equivalent(entry.parameterFile, f.folder / "TKY2JGD.par"));
  EXPECT_EQ(entry.parameterHash, *HashFile(f.folder / "TKY2JGD.par"));
  ASSERT_EQ(entry.grids.size(), 1u);
  EXPECT_EQ(entry.grids[0].hash, *HashFile(f.folder / "grid.par"));
  EXPECT_TRUE(fs::equivalent(entry.backup, f.folder / "a.BAK"));

  // A backup deleted after the run is recorded as such.
  WriteBytes(f.folder / "a.sim", Sima(7));
  ConversionRequest deleting = f.Request(Target::OneFile);
  deleting.deleteBackup = true;
  f.Run(deleting, nullptr);
  EXPECT_TRUE(f.ledger.Read().entries.at(1).backup.empty());
}

// The second run finds a.sim and b.sim as the first left them and c.sim new. One question covers
// both old files, and Skip applies to them alone, so c.sim is still converted.
TEST(Guard, ASecondRunAsksOnceForAllConvertedFilesAndSkipsThem) {
  Fixture f;
  WriteBytes(f.folder / "a.sim", Sima(1));
  WriteBytes(f.folder / "b.sim", Sima(2));
  ScriptedGuard first(GuardAnswer::Skip);
  const RunSummary one = f.Run(f.Request(Target::Folder), &first);
  EXPECT_EQ(one.converted, 2);
  EXPECT_TRUE(first.asked.empty());  // nothing converted before: no question

  WriteBytes(f.folder / "c.sim", Sima(3));  // a new file joins them
  ScriptedGuard second(GuardAnswer::Skip);
  RecordingDisplay display;
  const RunSummary two = f.Run(f.Request(Target::Folder), &second, display);
  ASSERT_EQ(second.asked.size(), 1u);
  ASSERT_EQ(second.asked[0].size(), 2u);
  EXPECT_EQ(second.asked[0][0].path.filename(), "a.sim");
  EXPECT_EQ(second.asked[0][1].path.filename(), "b.sim");
  // The question carries the ledger entry of the earlier conversion, and its run identifier leads
  // back to the first run.
  EXPECT_EQ(second.asked[0][0].earlier.run, one.run);
  EXPECT_EQ(two.converted, 1);
  EXPECT_EQ(two.alreadyConverted, 2);
  EXPECT_EQ(Entry(two, "a.sim").status, FileStatus::AlreadyConverted);
  EXPECT_NE(Entry(two, "a.sim").convertedBefore.find("に変換済みです。"), std::string::npos);
  EXPECT_EQ(Entry(two, "c.sim").status, FileStatus::Converted);
  EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(2, 3));  // converted once
  EXPECT_EQ(ReadBytes(f.folder / "b.sim"), SimaAt(3, 3));
  EXPECT_EQ(ReadBytes(f.folder / "c.sim"), SimaAt(4, 3));
  EXPECT_EQ(ReadBytes(f.folder / "a.BAK"), Sima(1));  // the backup is still the original
  // A skipped file is not backed up either. Had rotation started, Sima(1) would have moved to
  // a.BAK.1.
  EXPECT_FALSE(fs::exists(f.folder / "a.BAK.1"));
  EXPECT_EQ(display.calls.back(), "clear 1");
  // The status is searched for among all calls because the last one is the clear checked above.
  bool status = false;
  for (const std::string& call : display.calls) {
    status = status || call == "status 1 本のﾌｧｲﾙを変換しました (2 本は変換済みのため変換しませんでした)";
  }
  EXPECT_TRUE(status);
}

TEST(Guard, AnswersConvertAgainAndCancel) {
  for (const GuardAnswer answer : {GuardAnswer::ConvertAgain, GuardAnswer::Cancel}) {
    SCOPED_TRACE(answer == GuardAnswer::Cancel ? "cancel" : "again");
    Fixture f;
    WriteBytes(f.folder / "a.sim", Sima(1));
    // Converts a.sim alone. As b.sim is written afterwards, the folder run meets one converted
    // file and one new one.
    f.Run(f.Request(Target::OneFile), nullptr);
    WriteBytes(f.folder / "b.sim", Sima(5));
    ScriptedGuard guard(answer);
    const RunSummary summary = f.Run(f.Request(Target::Folder), &guard);
    ASSERT_EQ(guard.asked.size(), 1u);
    if (answer == GuardAnswer::ConvertAgain) {
      EXPECT_EQ(summary.converted, 2);
      EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(3, 4));  // twice, as asked
      // The second conversion backs up what it found, 2,3, and moves the first backup, with the
      // true original, to .1.
      EXPECT_EQ(ReadBytes(f.folder / "a.BAK"), SimaAt(2, 3));
      EXPECT_EQ(ReadBytes(f.folder / "a.BAK.1"), Sima(1));
      // The earlier conversion is still named although the file was converted again, so this text
      // does not mean that a file was skipped.
      EXPECT_FALSE(Entry(summary, "a.sim").convertedBefore.empty());
    } else {
      // Cancel ends the run before the first file is converted, so the new b.sim stays as it was
      // and gets no backup.
      EXPECT_TRUE(summary.cancelled);
      EXPECT_EQ(summary.converted, 0);
      EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(2, 3));
      EXPECT_EQ(ReadBytes(f.folder / "b.sim"), Sima(5));  // not even the new file
      EXPECT_FALSE(fs::exists(f.folder / "b.BAK"));
    }
  }
}

// A missing guard has the same effect as the answer Skip. The one-file status names the file by
// its full path where a folder run gives counts, and the ledger still holds just the entry of the
// first run.
TEST(Guard, AOneFileRunOfAConvertedFileIsSkipped) {
  Fixture f;
  WriteBytes(f.folder / "a.sim", Sima(1));
  f.Run(f.Request(Target::OneFile), nullptr);
  // No guard given: skipped, as the command line does without --again.
  RecordingDisplay display;
  const RunSummary summary = f.Run(f.Request(Target::OneFile), nullptr, display);
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(summary.alreadyConverted, 1);
  EXPECT_EQ(summary.files.at(0).status, FileStatus::AlreadyConverted);
  EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(2, 3));
  EXPECT_EQ(display.calls.back(), "status " + PathToUtf8(f.folder / "a.sim") + " は変換済みのため、変換しませんでした");
  EXPECT_TRUE(summary.run.empty());  // nothing recorded
  EXPECT_EQ(f.ledger.Read().entries.size(), 1u);
}

// Converting back is a deliberate act: no question, but the message at
// the end says the file was converted before.
TEST(Guard, ConvertingBackIsNotGuardedButNamed) {
  Fixture f;
  WriteBytes(f.folder / "a.sim", Sima(1));
  f.Run(f.Request(Target::OneFile), nullptr);
  // Cancel is the answer that would show: if the question were asked after all, the run would stop
  // and the conversion count below would be 0.
  ScriptedGuard guard(GuardAnswer::Cancel);
  RecordingDisplay display;
  const RunSummary summary = f.Run(f.Request(Target::OneFile, Direction::JgdToTokyo), &guard, display);
  EXPECT_TRUE(guard.asked.empty());
  EXPECT_EQ(summary.converted, 1);
  // The first run made 1,2 into 2,3, and the way back takes one off each again.
  EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(1, 2));
  const std::string& before = summary.files.at(0).convertedBefore;
  // The text describes the earlier conversion, so it gives the direction there although this run
  // goes back.
  EXPECT_NE(before.find("日本測地系→世界測地系（第Ⅸ系）に変換済みです。"), std::string::npos) << before;
  ASSERT_FALSE(display.messages.empty());
  EXPECT_NE(display.messages.back().find(before), std::string::npos);
}

// A later conversion is guarded unless it starts from the datum in which the earlier one ended.
// Going there, the shift leads from Tokyo to JGD2000 and the grids from JGD2000 to JGD2011; going
// back reverses this. In the fifth row the file ended in JGD2000 and the grids start there, so
// nothing is asked. In the last row it ended in JGD2011 but the shift alone would take it as
// JGD2000, so it is guarded.
TEST(Guard, WhichLaterConversionsAreGuarded) {
  struct Case {
    Direction earlierDirection;
    bool earlierShift;
    bool earlierGrids;
    Direction direction;
    bool shift;
    bool grids;
    bool guarded;
  };
  const Case cases[] = {
      {Direction::TokyoToJgd, true, false, Direction::TokyoToJgd, true, false, true},   // twice there
      {Direction::JgdToTokyo, true, false, Direction::JgdToTokyo, true, false, true},   // twice back
      {Direction::TokyoToJgd, true, false, Direction::JgdToTokyo, true, false, false},  // back again
      {Direction::TokyoToJgd, true, false, Direction::TokyoToJgd, true, true, true},    // Tokyo to JGD2011 after
      {Direction::TokyoToJgd, true, false, Direction::TokyoToJgd, false, true, false},  // on from JGD2000 to 2011
      {Direction::TokyoToJgd, false, true, Direction::TokyoToJgd, false, true, true},   // JGD2000 to 2011 twice
      {Direction::TokyoToJgd, true, true, Direction::JgdToTokyo, true, true, false},    // from JGD2011 back
      {Direction::TokyoToJgd, true, true, Direction::JgdToTokyo, true, false, true},    // JGD2011 taken as JGD2000
  };
  for (const Case& c : cases) {
    LedgerEntry earlier;
    earlier.direction = c.earlierDirection;
    earlier.datumShift = c.earlierShift;
    // That there is a grid at all is what counts here, so one made-up entry without a hash is
    // enough.
    if (c.earlierGrids) earlier.grids.push_back({"g.par", {}});
    ChainDescription chain;
    chain.datumShift = c.shift;
    if (c.grids) chain.grids.push_back({"g.par", "", false});
    EXPECT_EQ(GuardsAgainst(earlier, c.direction, chain), c.guarded)
        << DirectionName(earlier.direction, earlier.datumShift, c.earlierGrids) << " then "
        << DirectionName(c.direction, c.shift, c.grids);
  }
}

// One entry is changed step by step, so later checks build on earlier settings: the direction set
// for zone 13 still holds when the shift is turned off and a grid is added, which gives
// JGD2011→JGD2000.
TEST(Guard, TextsForPeople) {
  LedgerEntry entry;
  entry.time = "2026-12-20T14:05:33+09:00";
  entry.zone = 9;
  // The time loses its seconds and offset. The direction is not set here, so this check also
  // relies on the defaults of a new entry.
  EXPECT_EQ(ConvertedBeforeText("/d/a.sim", entry),
            "/d/a.sim は 2026/12/20 14:05 に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。");
  entry.direction = Direction::JgdToTokyo;
  entry.zone = 13;
  // Unicode has single Roman numeral characters up to twelve, so thirteen is written with two.
  EXPECT_EQ(ConversionText(entry), "世界測地系→日本測地系（第ⅩⅢ系）");
  entry.datumShift = false;
  entry.grids.push_back({"g.par", {}});
  EXPECT_EQ(ConversionText(entry), "JGD2011→JGD2000（第ⅩⅢ系）");
  // Text that is not a time comes back as it is.
  EXPECT_EQ(LedgerTimeText("yesterday"), "yesterday");
}

// A ledger that cannot be read: said once, every file converted, nothing
// guarded or recorded.
TEST(Guard, AnUnreadableLedgerIsSaidOnceAndTheRunGoesOn) {
  TempFolder folder;
  TempFolder state;
  WriteBytes(state / "file", "x");
  // The ledger's folder would lie below an ordinary file, where no folder can exist. Unlike a
  // permission bit, this stops root as well.
  Ledger ledger(state / "file" / "tenkova");
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) WriteBytes(folder / name, Sima(1));
  ConversionRequest request;
  request.target = Target::Folder;
  request.folderPath = folder.path();
  request.digits = 3;
  RecordingDisplay display;
  FileOperations files;
  FolderLocks locks;
  const RunSummary summary =
      RunConversion(request, display, kThere, kBack, nullptr, files, locks, RunLedger{&ledger, nullptr});
  EXPECT_EQ(summary.converted, 3);
  // Three files were converted but one message was shown, and the summary keeps the same text for
  // the caller.
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find("変換の記録"), std::string::npos);
  EXPECT_EQ(summary.ledgerProblem, display.messages[0]);
  EXPECT_TRUE(summary.run.empty());
}

// A ledger that can be read but not written (its lock cannot be had): the
// first failure is said, once, and every file is converted.
TEST(Guard, AnUnwritableLedgerIsSaidOnceAndTheRunGoesOn) {
  Fixture f;
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) WriteBytes(f.folder / name, Sima(1));
  // A folder cannot be opened as a file for writing, so the lock fails while reading the ledger
  // still works. Missing parent folders are made along the way.
  fs::create_directories(f.ledger.LockFile());  // a folder where the lock file would be
  RecordingDisplay display;
  const RunSummary summary = f.Run(f.Request(Target::Folder), nullptr, display);
  EXPECT_EQ(summary.converted, 3);
  // Each of the three files would have been recorded, so a message per failure would give three.
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find("に書き込めないため、記録せずに変換を続けます"), std::string::npos);
  EXPECT_EQ(summary.ledgerProblem, display.messages[0]);
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) EXPECT_EQ(ReadBytes(f.folder / name), SimaAt(2, 3));
}

// The file changed between the survey (whose contents were looked up) and
// its conversion: it is left as the other program left it.
TEST(Guard, AFileChangedSinceTheSurveyIsLeftAlone) {
  Fixture f;
  WriteBytes(f.folder / "a.sim", Sima(1));
  // Stands in for another program that writes during the run. Opens of other paths, such as the
  // backup, are not counted, but a further open of a.sim ahead of the rewrite would move the
  // change to the wrong moment.
  struct ChangeAfterSurvey : FileOperations {
    fs::path file;
    int opens = 0;
    std::FILE* Open(const fs::path& path, const char* mode) override {
      // The change is made before the real open, so the rewrite reads the new contents from the
      // start.
      if (path == file && ++opens == 2) WriteBytes(file, SimaAt(2, 3));  // the rewrite's open
      return FileOperations::Open(path, mode);
    }
  } files;
  files.file = f.folder / "a.sim";
  FolderLocks locks;
  RecordingDisplay display;
  const RunSummary summary = RunConversion(f.Request(Target::OneFile), display, kThere, kBack, nullptr, files, locks,
                                           RunLedger{&f.ledger, nullptr});
  EXPECT_EQ(summary.files.at(0).status, FileStatus::Failed);
  // Still 2,3 as the other program wrote it; converting it would have given 3,4.
  EXPECT_EQ(ReadBytes(f.folder / "a.sim"), SimaAt(2, 3));
  // The refusal comes before recording, so the ledger holds no conversion that did not take place.
  EXPECT_TRUE(f.ledger.Read().entries.empty());
}

}  // namespace
}  // namespace tenkova
