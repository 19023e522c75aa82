// A run over several names and files: one file under several names is
// converted once, backups never share a name, and a folder another run
// holds is left alone. (Stopping a run: StopTest.cpp.)

#include "batch/RunConversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "TestFiles.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/RunTexts.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

const PointConversion kAddOne = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

const std::string kRecords = "A01,1,P,1.000,2.000,\r\n";
const std::string kConverted = "A01,1,P,2.000,3.000,\r\n";

ConversionRequest Folder(const fs::path& folder, bool deleteBackup = false) {
  ConversionRequest request;
  request.target = Target::Folder;
  request.folderPath = folder;
  request.deleteBackup = deleteBackup;
  request.digits = 3;
  return request;
}

const FileOutcome& Entry(const RunSummary& summary, const std::string& name) {
  for (const FileOutcome& file : summary.files) {
    if (file.path.filename() == name) return file;
  }
  static const FileOutcome none;
  ADD_FAILURE() << name << " is not in the run";
  return none;
}

// Converted twice, a file under two names would move twice as far.
TEST(SafeRun, AFileUnderSeveralNamesIsConvertedOnce) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  fs::create_hard_link(folder / "a.sim", folder / "b.sim");
  std::error_code error;
  fs::create_symlink("a.sim", folder / "c.sim", error);
  const bool withLink = !error;
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kAddOne, kAddOne);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(Entry(summary, "a.sim").status, FileStatus::Converted);
  EXPECT_EQ(Entry(summary, "b.sim").status, FileStatus::Duplicate);
  EXPECT_EQ(ReadBytes(folder / "a.sim"), kConverted);
  EXPECT_EQ(ReadBytes(folder / "a.BAK"), kRecords);
  // b.sim still names the former file: the converted one is a new file.
  EXPECT_EQ(ReadBytes(folder / "b.sim"), kRecords);
  EXPECT_FALSE(fs::exists(folder / "b.BAK"));
  if (withLink) {
    EXPECT_EQ(Entry(summary, "c.sim").status, FileStatus::Duplicate);
    EXPECT_TRUE(fs::is_symlink(folder / "c.sim"));
    EXPECT_EQ(ReadBytes(folder / "c.sim"), kConverted);
    EXPECT_FALSE(fs::exists(folder / "c.BAK"));
  }
  // Each duplicate is named in a message, with the name it was converted as.
  std::size_t named = 0;
  for (const std::string& message : display.messages) {
    if (message.find("b.sim") != std::string::npos || message.find("c.sim") != std::string::npos) {
      EXPECT_NE(message.find("a.sim"), std::string::npos) << message;
      ++named;
    }
  }
  EXPECT_GE(named, withLink ? 2u : 1u);
}

// x.sim and x.SIM would both be backed up as x.BAK (one name, where letter
// case is ignored): the second is not converted.
TEST(SafeRun, BackupsThatDifferOnlyInLetterCaseNeverShareAName) {
  TempFolder folder;
  WriteBytes(folder / "x.sim", kRecords);
  WriteBytes(folder / "x.SIM", "A01,2,Q,5.000,6.000,\r\n");
  if (NamesIn(folder.path()).size() != 2) GTEST_SKIP() << "this file system ignores letter case";
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kAddOne, kAddOne);
  EXPECT_EQ(summary.converted, 1);
  // The names sort "x.SIM" before "x.sim".
  EXPECT_EQ(Entry(summary, "x.SIM").status, FileStatus::Converted);
  const FileOutcome& refused = Entry(summary, "x.sim");
  EXPECT_EQ(refused.status, FileStatus::Failed);
  EXPECT_NE(refused.error.find("x.SIM"), std::string::npos) << refused.error;
  EXPECT_EQ(ReadBytes(folder / "x.sim"), kRecords);
  EXPECT_EQ(ReadBytes(folder / "x.BAK"), "A01,2,Q,5.000,6.000,\r\n");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"x.BAK", "x.SIM", "x.sim"}));
}

TEST(SafeRun, AFolderAnotherRunHoldsIsRefusedAsAWhole) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  const FolderLock other(folder.path());
  ASSERT_EQ(other.state(), FolderLock::State::Held);
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kAddOne, kAddOne);
  EXPECT_TRUE(summary.nothingToConvert);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find("別の変換が実行中"), std::string::npos) << display.messages[0];
  EXPECT_EQ(ReadBytes(folder / "a.sim"), kRecords);
}

// A caller that locked the folder first (for a report of its own there)
// shares its locks with the run: the run goes on.
TEST(SafeRun, LocksGivenByTheCallerAreTheRunsOwn) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  FolderLocks locks;
  ASSERT_NE(locks.Lock(folder.path()), FolderLocks::Result::Busy);
  RecordingDisplay display;
  FileOperations files;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kAddOne, kAddOne, nullptr, files, locks);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(ReadBytes(folder / "a.sim"), kConverted);
}

}  // namespace
}  // namespace tenkova
