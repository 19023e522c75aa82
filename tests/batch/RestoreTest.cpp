// Taking a conversion back: the original bytes return from the backup, and
// a file edited since, a backup missing, changed or deleted leave the file
// untouched with the reason.

#include "batch/Restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedFileOperations.h"
#include "TestFiles.h"
#include "batch/ConversionGuard.h"
#include "batch/RunConversion.h"
#include "common/Platform.h"
#include "common/SafeFile.h"
#include "tests/support/QuietDisplay.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::ScriptedFileOperations;
using testing::TempFolder;
using testing::WriteBytes;

// The names in a folder but the lock file a folder lock keeps there on
// Windows (.tenkova.lock) while it is held.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : NamesIn(folder)) {
    if (name != ".tenkova.lock") names.push_back(name);
  }
  return names;
}

// Adding 1 to both coordinates makes each pass visible in the bytes: 1.000,2.000 becomes
// 2.000,3.000 and then 3.000,4.000. The three texts below are those stages, written with the three
// decimals Convert asks for.
const PointConversion kThere = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

const std::string kOriginal = "G00,01,restore,\r\nA01,1,P,1.000,2.000,\r\n";
const std::string kOnce = "G00,01,restore,\r\nA01,1,P,2.000,3.000,\r\n";
const std::string kTwice = "G00,01,restore,\r\nA01,1,P,3.000,4.000,\r\n";

// The ledger lives in a folder of its own, so its files never show up among the names checked
// beside a.sim. The state folder must be declared before the ledger, which is built from its path.
struct Fixture {
  TempFolder folder;
  TempFolder state;
  Ledger ledger{state.path()};
  FileOperations files;
  FolderLocks locks;

  fs::path File() const { return folder / "a.sim"; }
  // Converts a.sim once more; returns the run's entries.
  std::vector<LedgerEntry> Convert(bool again = false, bool deleteBackup = false) {
    // The run gets its own file operations and folder locks, both gone when this returns, so a
    // restore that follows is not blocked by them. Unless again is set, the guard answers Skip,
    // and a file the guard asks about is left alone. The result is empty when the run recorded
    // nothing.
    ConversionRequest request;
    request.simaPath = File();
    request.digits = 3;
    request.zone = 9;
    request.deleteBackup = deleteBackup;
    test::QuietDisplay display;
    FileOperations operations;
    FolderLocks runLocks;
    FixedGuardAnswer guard(again ? GuardAnswer::ConvertAgain : GuardAnswer::Skip);
    const RunSummary summary =
        RunConversion(request, display, kThere, kThere, nullptr, operations, runLocks, RunLedger{&ledger, &guard});
    return RunEntries(ledger.Read(), summary.run);
  }
};

TEST(Restore, BringsBackTheOriginalBytesAndRecordsIt) {
  Fixture f;
  WriteBytes(f.File(), kOriginal);
  const std::vector<LedgerEntry> run = f.Convert();
  ASSERT_EQ(run.size(), 1u);
  ASSERT_EQ(ReadBytes(f.File()), kOnce);

  EXPECT_EQ(CheckRestore(run[0], f.files).status, RestoreStatus::Restored);
  EXPECT_EQ(ReadBytes(f.File()), kOnce);  // a check writes nothing
  // Held by pointer so that the locks can be dropped in the middle of the test, while the rest of
  // the fixture lives on.
  auto locks = std::make_unique<FolderLocks>();
  const RestoreOutcome outcome = RestoreConversion(run[0], &f.ledger, *locks, f.files);
  EXPECT_EQ(outcome.status, RestoreStatus::Restored) << outcome.message;
  EXPECT_EQ(ReadBytes(f.File()), kOriginal);
  EXPECT_EQ(ReadBytes(f.folder / "a.BAK"), kOriginal);  // the backup stays
  EXPECT_NE(outcome.message.find("を変換前の内容に戻しました"), std::string::npos);
  EXPECT_EQ(FilesIn(f.folder.path()), (std::vector<std::string>{"a.BAK", "a.sim"}));  // no temporary left

  const LedgerContents contents = f.ledger.Read();
  ASSERT_EQ(contents.entries.size(), 2u);
  EXPECT_EQ(contents.entries[1].action, LedgerAction::Restore);
  // The restore's after equals the conversion's before: this is how the ledger shows that the file
  // is back at its former contents.
  EXPECT_EQ(contents.entries[1].after, run[0].before);
  // Asked again: nothing left to take back.
  const std::vector<LedgerEntry> again = EntriesToRestore(contents, f.File());
  // The conversion is still offered after its restore; it is the restore itself that finds there
  // is nothing to do.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(RestoreConversion(again[0], &f.ledger, *locks, f.files).status, RestoreStatus::AlreadyRestored);
  // While the restore's locks are held, no run converts there; then the
  // original converts again without a question.
  EXPECT_TRUE(f.Convert().empty());
  EXPECT_EQ(ReadBytes(f.File()), kOriginal);
  locks.reset();
  // The guard would answer Skip here, so one recorded entry means that it was not asked or did not
  // stop the file: restored contents do not count as converted.
  EXPECT_EQ(f.Convert().size(), 1u);
  EXPECT_EQ(ReadBytes(f.File()), kOnce);
}

TEST(Restore, RefusesWhatItCannotPutBackExactly) {
  // Each case converts a file, makes one change behind the ledger's back and expects its own
  // status and a telling part of the message. The last changes nothing, because the run itself
  // deleted the backup.
  struct Case {
    const char* name;
    bool deleteBackup;
    void (*change)(const fs::path& folder);
    RestoreStatus status;
    const char* reason;
  };
  const Case cases[] = {
      {"the file edited since", false,
       [](const fs::path& folder) { WriteBytes(folder / "a.sim", kOnce + "A01,2,Q,5.000,6.000,\r\n"); },
       RestoreStatus::Edited, "変更されているため"},
      {"the file gone", false, [](const fs::path& folder) { fs::remove(folder / "a.sim"); }, RestoreStatus::Edited,
       "見つからないか"},
      {"the backup missing", false, [](const fs::path& folder) { fs::remove(folder / "a.BAK"); },
       RestoreStatus::BackupMissing, "が見つからないため"},
      {"the backup changed", false, [](const fs::path& folder) { WriteBytes(folder / "a.BAK", kOriginal + "x"); },
       RestoreStatus::BackupChanged, "変換前の内容と違う"},
      {"the backup deleted by the run", true, [](const fs::path&) {}, RestoreStatus::NoBackup, "削除したため"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    WriteBytes(f.File(), kOriginal);
    const std::vector<LedgerEntry> run = f.Convert(false, c.deleteBackup);
    ASSERT_EQ(run.size(), 1u);
    c.change(f.folder.path());
    // Taken after the change and before the restore, since the file must stay as the change left
    // it, not as the conversion wrote it. In the case where the file is gone, it must not come
    // back either.
    const bool existed = fs::exists(f.File());
    const std::string bytes = existed ? ReadBytes(f.File()) : std::string();
    const RestoreOutcome outcome = RestoreConversion(run[0], &f.ledger, f.locks, f.files);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("a.sim"), std::string::npos);
    EXPECT_EQ(fs::exists(f.File()), existed);
    if (existed) {
      EXPECT_EQ(ReadBytes(f.File()), bytes);
    }
    // The single entry is the conversion from the setup.
    EXPECT_EQ(f.ledger.Read().entries.size(), 1u);  // no restore recorded
  }
}

// A later run moved the backup aside (a.BAK.1): the former contents are
// still found, and a file converted twice goes back one step at a time.
TEST(Restore, FindsABackupMovedAsideByALaterRun) {
  // The second run moves the backup holding the original to a.BAK.1 and keeps the once converted
  // text in a.BAK. The first pass of the loop thus brings back kOnce, and the second has to find
  // kOriginal under the moved name.
  Fixture f;
  WriteBytes(f.File(), kOriginal);
  f.Convert();
  f.Convert(true);
  ASSERT_EQ(ReadBytes(f.File()), kTwice);
  for (const std::string& expected : {kOnce, kOriginal}) {
    // Read anew on each pass, because the restore before it added an entry. Asking for the whole
    // folder still yields one entry for the file, the step that is next to be taken back.
    const std::vector<LedgerEntry> entries = EntriesToRestore(f.ledger.Read(), f.folder.path());
    ASSERT_EQ(entries.size(), 1u);
    const RestoreOutcome outcome = RestoreConversion(entries[0], &f.ledger, f.locks, f.files);
    EXPECT_EQ(outcome.status, RestoreStatus::Restored) << outcome.message;
    EXPECT_EQ(ReadBytes(f.File()), expected);
  }
  EXPECT_EQ(ReadBytes(f.folder / "a.BAK.1"), kOriginal);
}

// A file converted twice and taken back one step: only the second
// conversion has been put back since; once the first is taken back too,
// each finds its own restore.
TEST(Restore, TellsWhichConversionWasPutBackSince) {
  Fixture f;
  WriteBytes(f.File(), kOriginal);
  // at() throws if the run recorded nothing, so the test fails there instead of reading past the
  // end.
  const LedgerEntry first = f.Convert().at(0);
  const LedgerEntry second = f.Convert(true).at(0);
  EXPECT_EQ(RestoredSince(f.ledger.Read(), first), nullptr);
  EXPECT_EQ(RestoredSince(f.ledger.Read(), second), nullptr);
  ASSERT_EQ(RestoreConversion(second, &f.ledger, f.locks, f.files).status, RestoreStatus::Restored);
  LedgerContents contents = f.ledger.Read();
  EXPECT_EQ(RestoredSince(contents, first), nullptr);
  // The returned entry is read below, so the contents are kept in a named variable; the nullptr
  // checks above can pass a temporary.
  const LedgerEntry* back = RestoredSince(contents, second);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->action, LedgerAction::Restore);
  EXPECT_EQ(back->after, second.before);

  ASSERT_EQ(RestoreConversion(first, &f.ledger, f.locks, f.files).status, RestoreStatus::Restored);
  contents = f.ledger.Read();
  ASSERT_NE(RestoredSince(contents, first), nullptr);
  EXPECT_EQ(RestoredSince(contents, first)->after, first.before);
  ASSERT_NE(RestoredSince(contents, second), nullptr);
  // Two restores are on record now. The second conversion must still match the one that led back
  // to its own before, the once converted text, and not the later one that led to the original.
  EXPECT_EQ(RestoredSince(contents, second)->after, second.before);
  EXPECT_EQ(ReadBytes(f.File()), kOriginal);
}

TEST(Restore, AFailedWriteLeavesTheConvertedFile) {
  // One failure at each stage of writing the file back, from creating the temporary to putting it
  // in place. The conversion uses its own operations, so only the restore meets the error.
  for (const char* operation : {"CreateTemporary", "Write", "Sync", "Replace"}) {
    SCOPED_TRACE(operation);
    Fixture f;
    WriteBytes(f.File(), kOriginal);
    const std::vector<LedgerEntry> run = f.Convert();
    ScriptedFileOperations failing;
    failing.Fail(operation, 1, std::errc::no_space_on_device);
    const RestoreOutcome outcome = RestoreConversion(run.at(0), &f.ledger, f.locks, failing);
    EXPECT_EQ(outcome.status, RestoreStatus::Failed);
    EXPECT_NE(outcome.message.find("変換後の内容のままです"), std::string::npos) << outcome.message;
    EXPECT_EQ(ReadBytes(f.File()), kOnce);
    // Holds for the later stages too, where a temporary file already existed when the error came.
    EXPECT_EQ(FilesIn(f.folder.path()), (std::vector<std::string>{"a.BAK", "a.sim"}));
  }
}

TEST(Restore, AFolderAnotherRunHoldsIsLeftAlone) {
  Fixture f;
  WriteBytes(f.File(), kOriginal);
  const std::vector<LedgerEntry> run = f.Convert();
  // Taken only after Convert has returned and its run has let go of the folder. The assertion on
  // the state makes sure that Busy below comes from this lock, which counts as a foreign one
  // although it is held in the same process.
  FolderLock held(f.folder.path());
  ASSERT_EQ(held.state(), FolderLock::State::Held);
  const RestoreOutcome outcome = RestoreConversion(run.at(0), &f.ledger, f.locks, f.files);
  EXPECT_EQ(outcome.status, RestoreStatus::Busy);
  EXPECT_EQ(ReadBytes(f.File()), kOnce);
}

}  // namespace
}  // namespace tenkova
