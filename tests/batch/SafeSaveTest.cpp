// The safe save of one file, on the system the tests run on (the same tests
// under wine for Windows): whatever fails, whoever else acts on the file
// and whenever the run is stopped, the file's name holds its former bytes
// or its converted bytes, a .BAK is a complete copy of the former bytes, no
// name somebody planted is written through, and no temporary file is left.
// The moments come from ScriptedFileOperations and from the display the
// rewrite reports to, never from timing.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "ScriptedFileOperations.h"
#include "TestFiles.h"
#include "batch/ConversionRequest.h"
#include "batch/FileRewrite.h"
#include "batch/OutputPattern.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::ScriptedFileOperations;
using testing::TempFolder;
using testing::WriteBytes;

const PointConversion kAddOne = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

// Enough lines for several write blocks and several stop questions.
std::string ManyRecords(int count = 20000) {
  std::string bytes = "G00,01,safe save,\r\n";
  for (int i = 0; i < count; ++i) bytes += "A01," + std::to_string(i) + ",P,1.50,2.50,\r\n";
  return bytes;
}

// The single conversion of ManyRecords through kAddOne with two decimals.
std::string ManyRecordsConverted(int count = 20000) {
  std::string bytes = "G00,01,safe save,\r\n";
  for (int i = 0; i < count; ++i) bytes += "A01," + std::to_string(i) + ",P,2.50,3.50,\r\n";
  return bytes;
}

// A display that can change the world at a given line, and stop the run.
class ActingDisplay : public RecordingDisplay {
 public:
  std::int32_t actAtLine = -1;
  std::function<void()> action;
  std::int32_t stopFromLine = -1;  // StopRequested is true once this line is done
  std::int32_t lastLine = 0;

  void SetLineProgress(std::int32_t, std::int32_t, std::int32_t value) override {
    lastLine = value;
    if (value == actAtLine && action) action();
  }
  bool StopRequested() override { return stopFromLine >= 0 && lastLine >= stopFromLine; }
};

struct Saver {
  NumberPattern pattern = OutputPattern(2);
  PointConversion conversion = kAddOne;

  FileOutcome Run(const fs::path& path, bool deleteBackup, FileOperations& files, RunDisplay& display) {
    FileOperations counter;
    RewriteSettings settings;
    settings.deleteBackup = deleteBackup;
    settings.lineCount = CountRecords(path, counter).lines;
    settings.pattern = &pattern;
    settings.conversion = &conversion;
    settings.display = &display;
    return RewriteFile(path, settings, files);
  }
  FileOutcome Run(const fs::path& path, bool deleteBackup = false) {
    FileOperations files;
    RecordingDisplay display;
    return Run(path, deleteBackup, files, display);
  }
};

std::size_t TemporariesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += IsTemporaryFileName(entry.path().filename());
  return count;
}

bool MakeSymlink(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

struct Fault {
  const char* operation;
  int at;
};

// Every step of the save failing in turn: a full disk while either copy is
// written, a failing sync, close, attribute or rename. Nothing may change
// but an extra, complete backup.
TEST(SafeSave, AFailureAtAnyStepLeavesTheFileAsItWas) {
  const Fault faults[] = {
      {"Open", 1},  {"InspectOpen", 1}, {"CreateTemporary", 1}, {"CreateTemporary", 2}, {"Write", 1},
      {"Write", 2}, {"Write", 9},       {"KeepAttributes", 1},  {"KeepAttributes", 2},  {"Sync", 1},
      {"Sync", 2},  {"Close", 1},       {"Close", 2},           {"RenameNoReplace", 1}, {"Replace", 1}};
  const std::string bytes = ManyRecords();
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  for (const bool deleteBackup : {false, true}) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(fault.operation) + " " + std::to_string(fault.at) + (deleteBackup ? ", delete" : ""));
      TempFolder folder;
      WriteBytes(folder / "a.sim", bytes);
      WriteBytes(folder / "a.BAK", "older backup\r\n");
      ScriptedFileOperations files;
      files.Fail(fault.operation, fault.at, std::errc::no_space_on_device);
      RecordingDisplay display;
      Saver saver;
      const FileOutcome outcome = saver.Run(folder / "a.sim", deleteBackup, files, display);
      if (files.Count(fault.operation) < fault.at) {
        // This step is not taken with these settings (a backup to be
        // deleted is not synced).
        EXPECT_EQ(outcome.status, FileStatus::Converted);
        continue;
      }
      EXPECT_EQ(outcome.status, FileStatus::Failed);
      EXPECT_NE(outcome.error.find(PathToUtf8(folder / "a.sim")), std::string::npos) << outcome.error;
      EXPECT_NE(outcome.error.find(ErrorText(full)), std::string::npos) << outcome.error;
      EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
      EXPECT_EQ(TemporariesIn(folder.path()), 0u);
      EXPECT_TRUE(display.calls.empty() || display.calls.back() == "line hidden");
      // The older backup is still there, under its name or moved aside, and
      // a new backup, if one was named, is complete.
      const std::vector<std::string> names = NamesIn(folder.path());
      if (names.size() == 2) {
        EXPECT_TRUE(ReadBytes(folder / "a.BAK") == "older backup\r\n");
      } else {
        ASSERT_EQ(names, (std::vector<std::string>{"a.BAK", "a.BAK.1", "a.sim"}));
        EXPECT_TRUE(ReadBytes(folder / "a.BAK.1") == "older backup\r\n");
        EXPECT_TRUE(ReadBytes(folder / "a.BAK") == bytes);
      }
    }
  }
}

// The order that makes a power cut harmless: each copy complete and synced
// before it has a name, the backup named before the file is replaced.
TEST(SafeSave, EachFileIsOnTheDiskBeforeItHasItsName) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", ManyRecords(100));
  ScriptedFileOperations files;
  RecordingDisplay display;
  Saver saver;
  ASSERT_EQ(saver.Run(folder / "a.sim", false, files, display).status, FileStatus::Converted);
  ASSERT_EQ(files.temporaries.size(), 2u);
  const std::string copy = files.temporaries[0].filename().string();
  const std::string converted = files.temporaries[1].filename().string();
  const auto at = [&](const std::string& call) {
    const auto it = std::find(files.calls.begin(), files.calls.end(), call);
    EXPECT_NE(it, files.calls.end()) << call;
    return it - files.calls.begin();
  };
  EXPECT_LT(at("KeepAttributes " + copy), at("Sync " + copy));
  EXPECT_LT(at("Sync " + copy), at("Close " + copy));
  EXPECT_LT(at("Close " + copy), at("RenameNoReplace a.BAK"));
  EXPECT_LT(at("Sync " + converted), at("Close " + converted));
  EXPECT_LT(at("Close " + converted), at("Replace a.sim"));
  EXPECT_LT(at("RenameNoReplace a.BAK"), at("Replace a.sim"));
  EXPECT_TRUE(ReadBytes(folder / "a.BAK") == ManyRecords(100));
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == ManyRecordsConverted(100));
}

TEST(SafeSave, ABackupToBeDeletedIsNeverNamed) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", ManyRecords(100));
  WriteBytes(folder / "a.BAK", "older backup\r\n");
  ScriptedFileOperations files;
  RecordingDisplay display;
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim", true, files, display);
  ASSERT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
  EXPECT_FALSE(outcome.backupKept);
  EXPECT_EQ(files.Count("RenameNoReplace"), 0);
  EXPECT_EQ(files.Count("Sync"), 1);  // the converted copy only
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.BAK", "a.sim"}));
  EXPECT_EQ(ReadBytes(folder / "a.BAK"), "older backup\r\n") << "an older backup is left alone";
}

TEST(SafeSave, StoppedMidFileTheFileIsAsItWasAndNothingIsLeft) {
  for (const std::int32_t stopFrom : {0, 1, 5000}) {
    SCOPED_TRACE(stopFrom);
    TempFolder folder;
    const std::string bytes = ManyRecords();
    WriteBytes(folder / "a.sim", bytes);
    FileOperations files;
    ActingDisplay display;
    display.stopFromLine = stopFrom;
    Saver saver;
    const FileOutcome outcome = saver.Run(folder / "a.sim", false, files, display);
    EXPECT_EQ(outcome.status, FileStatus::Stopped);
    EXPECT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_FALSE(outcome.backupKept);
    EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));
    // Asked every 4096 lines: the run ends at the next question.
    EXPECT_LE(display.lastLine, stopFrom + 4096);
    EXPECT_LT(display.lastLine, 20001);
  }
}

// Somebody swaps the backup name for a link to a file of theirs (or puts a
// file there) at the moment the backup is to be named: the link or file is
// moved aside, the file it leads to is never written, and the backup gets
// its name all the same.
TEST(SafeSave, ANamePlantedAtTheBackupNameIsNeverWrittenThrough) {
  enum class Plant { File, Link, DanglingLink };
  bool linksMade = true;
  for (const Plant plant : {Plant::File, Plant::Link, Plant::DanglingLink}) {
    for (const bool atTheLastMoment : {false, true}) {
      SCOPED_TRACE(static_cast<int>(plant) * 2 + atTheLastMoment);
      TempFolder folder;
      const std::string bytes = ManyRecords(50);
      WriteBytes(folder / "a.sim", bytes);
      WriteBytes(folder / "victim.txt", "somebody else's\r\n");
      bool planted = true;
      const auto doPlant = [&] {
        if (plant == Plant::File) {
          WriteBytes(folder / "a.BAK", "planted\r\n");
        } else {
          planted =
              MakeSymlink(plant == Plant::Link ? folder / "victim.txt" : folder / "nowhere.txt", folder / "a.BAK");
        }
        return std::error_code();
      };
      ScriptedFileOperations files;
      if (atTheLastMoment) {
        files.Before("RenameNoReplace", 1, doPlant);
      } else {
        doPlant();
      }
      RecordingDisplay display;
      Saver saver;
      const FileOutcome outcome = saver.Run(folder / "a.sim", false, files, display);
      if (!planted) {
        linksMade = false;
        continue;
      }
      ASSERT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
      EXPECT_TRUE(ReadBytes(folder / "victim.txt") == "somebody else's\r\n");
      EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
      FileInfo backup;
      ASSERT_FALSE(InspectEntry(folder / "a.BAK", backup));
      EXPECT_TRUE(backup.regular);
      EXPECT_TRUE(ReadBytes(folder / "a.BAK") == bytes);
      FileInfo aside;
      ASSERT_FALSE(InspectEntry(folder / "a.BAK.1", aside));
      EXPECT_EQ(aside.symlink, plant != Plant::File);
      if (plant == Plant::File) {
        EXPECT_TRUE(ReadBytes(folder / "a.BAK.1") == "planted\r\n");
      }
      EXPECT_TRUE(ReadBytes(folder / "a.sim") == ManyRecordsConverted(50));
    }
  }
  if (!linksMade) GTEST_SKIP() << "symbolic links cannot be made here: only planted files were tried";
}

// A name put back at the backup name every time it is moved aside: the
// run gives up, and the file keeps its former contents (the backup copy is
// never lost on the way).
TEST(SafeSave, ABackupNameThatIsTakenAgainAndAgainEndsTheRun) {
  TempFolder folder;
  const std::string bytes = ManyRecords(50);
  WriteBytes(folder / "a.sim", bytes);
  ScriptedFileOperations files;
  files.BeforeEach([&](const std::string& operation, const fs::path& path) {
    if (operation == "RenameNoReplace" && path.filename() == "a.BAK" && !fs::exists(folder / "a.BAK")) {
      WriteBytes(folder / "a.BAK", "planted\r\n");
    }
    return std::error_code();
  });
  RecordingDisplay display;
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim", false, files, display);
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
  EXPECT_EQ(TemporariesIn(folder.path()), 0u);
  for (const std::string& name : NamesIn(folder.path())) {
    if (name != "a.sim") {
      EXPECT_EQ(ReadBytes(folder / name), "planted\r\n") << name;
    }
  }
}

// Another program writes to the file, saves over it (a new file under its
// name) or deletes it while the run reads it or just before the replace:
// the file is left as that program left it, the run says so and keeps what
// it read in the backup, deletion asked for or not.
TEST(SafeSave, AFileChangedDuringTheRunIsLeftAsTheOtherProgramLeftIt) {
  enum class Change { Append, SaveOver, Delete };
  struct Case {
    const char* name;
    Change change;
    bool duringThePass;  // else at the last look before the replace
  };
  const Case cases[] = {{"appended while read", Change::Append, true},
                        {"appended before the replace", Change::Append, false},
                        {"saved over while read", Change::SaveOver, true},
                        {"saved over before the replace", Change::SaveOver, false},
                        {"deleted before the replace", Change::Delete, false}};
  const std::string bytes = ManyRecords();
  const std::string appended = "A01,99999,NEW,7,8,\r\n";
  const std::string saved = "A01,1,EDITOR,1,2,\r\n";
  for (const bool deleteBackup : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (deleteBackup ? ", delete" : ""));
      TempFolder folder;
      const fs::path sima = folder / "a.sim";
      WriteBytes(sima, bytes);
      bool changed = false;
      const auto change = [&] {
        changed = true;
        if (c.change == Change::Append) {
          std::FILE* file = OpenFile(sima, "ab");
          std::fputs(appended.c_str(), file);
          std::fclose(file);
        } else if (c.change == Change::SaveOver) {
          WriteBytes(folder / "editor.tmp", saved);
          std::error_code error;
          fs::rename(folder / "editor.tmp", sima, error);
          // Windows lets no program replace a file another has open.
          if (error) changed = false;
        } else {
          fs::remove(sima);
        }
      };
      ScriptedFileOperations files;
      ActingDisplay display;
      bool closed = false;
      if (c.duringThePass) {
        display.actAtLine = 100;
        display.action = change;
      } else {
        files.BeforeEach([&](const std::string& operation, const fs::path& path) {
          if (operation == "Close") closed = true;
          if (operation == "InspectEntry" && path == sima && closed && !changed) change();
          return std::error_code();
        });
      }
      Saver saver;
      const FileOutcome outcome = saver.Run(sima, deleteBackup, files, display);
      if (!changed) {
        fs::remove(folder / "editor.tmp");
        continue;
      }
      EXPECT_EQ(outcome.status, FileStatus::Failed);
      EXPECT_NE(outcome.error.find("変更されたため"), std::string::npos) << outcome.error;
      EXPECT_NE(outcome.error.find(PathToUtf8(folder / "a.BAK")), std::string::npos) << outcome.error;
      EXPECT_TRUE(outcome.backupKept);
      const std::string left = c.change == Change::Append ? bytes + appended : saved;
      if (c.change == Change::Delete) {
        EXPECT_FALSE(fs::exists(sima));
      } else {
        EXPECT_TRUE(ReadBytes(sima) == left);
      }
      // What the run read: the former bytes, and the appended ones where it
      // read on to the new end.
      const std::string backup = ReadBytes(folder / "a.BAK");
      EXPECT_TRUE(backup == bytes || (c.change == Change::Append && c.duringThePass && backup == bytes + appended));
      EXPECT_EQ(TemporariesIn(folder.path()), 0u);
    }
  }
}

TEST(SafeSave, AFolderAnotherRunHoldsIsLeftAlone) {
  TempFolder folder;
  const std::string bytes = ManyRecords(10);
  WriteBytes(folder / "a.sim", bytes);
  const FolderLock other(folder.path());
  ASSERT_EQ(other.state(), FolderLock::State::Held);
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim");
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_NE(outcome.error.find("別の変換が実行中"), std::string::npos) << outcome.error;
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
  EXPECT_EQ(NamesIn(folder.path()).size(), FolderLockFileName().empty() ? 1u : 2u);
}

// What a killed run leaves (its temporary files) goes with the next run's
// lock on the folder; nothing else of that name's look is touched.
TEST(SafeSave, TheNextRunRemovesWhatAKilledOneLeft) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", ManyRecords(10));
  WriteBytes(folder / ".tenkova-0123456789abcdef.tmp", "left by a killed run");
  WriteBytes(folder / ".tenkova-0123.tmp", "not a name of ours");
  fs::create_directory(folder / ".tenkova-fedcba9876543210.tmp");
  Saver saver;
  ASSERT_EQ(saver.Run(folder / "a.sim").status, FileStatus::Converted);
  EXPECT_EQ(NamesIn(folder.path()),
            (std::vector<std::string>{".tenkova-0123.tmp", ".tenkova-fedcba9876543210.tmp", "a.BAK", "a.sim"}));
}

TEST(SafeSave, PermissionBitsAndTheBackupsTimeAreKept) {
  TempFolder folder;
  const fs::path sima = folder / "a.sim";
  WriteBytes(sima, ManyRecords(10));
  fs::last_write_time(sima, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
#ifndef _WIN32
  fs::permissions(sima, fs::perms::owner_read | fs::perms::owner_write);
#endif
  FileInfo before;
  ASSERT_FALSE(InspectFile(sima, before));
  Saver saver;
  ASSERT_EQ(saver.Run(sima).status, FileStatus::Converted);
  FileInfo converted, backup;
  ASSERT_FALSE(InspectFile(sima, converted));
  ASSERT_FALSE(InspectFile(folder / "a.BAK", backup));
  EXPECT_EQ(backup.modified, before.modified);
  EXPECT_GT(converted.modified, before.modified);
  EXPECT_EQ(converted.mode, before.mode);
  EXPECT_EQ(backup.mode, before.mode);
#ifndef _WIN32
  EXPECT_EQ(backup.mode, 0600u) << "a private file got a backup others may read";
  EXPECT_EQ(converted.owner, before.owner);
  EXPECT_EQ(backup.group, before.group);
#endif
}

TEST(SafeSave, AnotherOwnersFileKeepsItsOwnerWhereTheRunMaySetIt) {
#ifdef _WIN32
  GTEST_SKIP() << "owners are POSIX's";
#else
  TempFolder folder;
  const fs::path sima = folder / "a.sim";
  WriteBytes(sima, ManyRecords(10));
  if (::chown(sima.c_str(), 1234, 5678) != 0) GTEST_SKIP() << "only root may give a file to another user";
  Saver saver;
  ASSERT_EQ(saver.Run(sima).status, FileStatus::Converted);
  for (const fs::path& path : {sima, folder / "a.BAK"}) {
    FileInfo info;
    ASSERT_FALSE(InspectFile(path, info));
    EXPECT_EQ(info.owner, 1234u) << path;
    EXPECT_EQ(info.group, 5678u) << path;
  }
#endif
}

// The link stays a link, the file it leads to is converted in its own
// folder, and the backup lies beside the link's name.
TEST(SafeSave, ANameThatIsALinkStaysALink) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  const std::string bytes = ManyRecords(10);
  WriteBytes(folder / "real" / "data.sim", bytes);
  if (!MakeSymlink(fs::path("real") / "data.sim", folder / "link.sim"))
    GTEST_SKIP() << "symbolic links cannot be made here";
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "link.sim");
  ASSERT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
  EXPECT_TRUE(fs::is_symlink(folder / "link.sim"));
  EXPECT_EQ(fs::read_symlink(folder / "link.sim"), fs::path("real") / "data.sim");
  EXPECT_TRUE(ReadBytes(folder / "real" / "data.sim") == ManyRecordsConverted(10));
  EXPECT_TRUE(ReadBytes(folder / "link.BAK") == bytes);
  EXPECT_EQ(NamesIn(folder / "real"), (std::vector<std::string>{"data.sim"}));
}

// The file's name gets a new file: another name of the old one (a hard
// link) keeps the former contents, and the run says so.
TEST(SafeSave, AHardLinkKeepsTheFormerContents) {
  TempFolder folder;
  const std::string bytes = ManyRecords(10);
  WriteBytes(folder / "a.sim", bytes);
  fs::create_hard_link(folder / "a.sim", folder / "other-name.txt");
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim");
  ASSERT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == ManyRecordsConverted(10));
  EXPECT_TRUE(ReadBytes(folder / "other-name.txt") == bytes);
  EXPECT_NE(outcome.notice.find("ﾊｰﾄﾞﾘﾝｸ"), std::string::npos) << outcome.notice;
  EXPECT_NE(outcome.notice.find(PathToUtf8(folder / "a.sim")), std::string::npos) << outcome.notice;
}

TEST(SafeSave, ALineOverTheLimitIsRefusedBeforeAnythingIsWritten) {
  TempFolder folder;
  const std::string bytes = ManyRecords(10) + "A01,x," + std::string(kMaxLineBytes, ' ') + "\r\n" + ManyRecords(10);
  WriteBytes(folder / "a.sim", bytes);
  FileOperations files;
  const RecordTally tally = CountRecords(folder / "a.sim", files);
  EXPECT_NE(tally.error.find("12 行目が長すぎる"), std::string::npos) << tally.error;
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim");
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_NE(outcome.error.find("12 行目が長すぎる"), std::string::npos) << outcome.error;
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));
}

TEST(SafeSave, RunningOutOfMemoryLeavesTheFileAsItWas) {
  TempFolder folder;
  const std::string bytes = ManyRecords();
  WriteBytes(folder / "a.sim", bytes);
  ScriptedFileOperations files;
  files.Before("Write", 3, []() -> std::error_code { throw std::bad_alloc(); });
  RecordingDisplay display;
  Saver saver;
  const FileOutcome outcome = saver.Run(folder / "a.sim", true, files, display);
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_NE(outcome.error.find("ﾒﾓﾘが足りない"), std::string::npos) << outcome.error;
  EXPECT_TRUE(ReadBytes(folder / "a.sim") == bytes);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));
}

// The name a backup would be moved aside to cannot exist (a file name of
// 254 bytes gives a .BAK.1 of 256): the message says so, not something else.
TEST(SafeSave, ABackupThatCannotBeMovedAsideGivesTheRealReason) {
  TempFolder folder;
  const std::string stem(250, 'n');
  const fs::path sima = folder / (stem + ".sim");
  const fs::path backup = folder / (stem + ".BAK");
  std::error_code error;
  {
    std::FILE* a = OpenFile(sima, "wb");
    std::FILE* b = a ? OpenFile(backup, "wb") : nullptr;
    if (a) std::fclose(a);
    if (!b) GTEST_SKIP() << "names of 254 bytes cannot be made here";
    std::fclose(b);
  }
  WriteBytes(sima, ManyRecords(10));
  Saver saver;
  const FileOutcome outcome = saver.Run(sima);
  EXPECT_EQ(outcome.status, FileStatus::Failed);
#ifndef _WIN32
  EXPECT_NE(outcome.error.find(ErrorText(std::make_error_code(std::errc::filename_too_long))), std::string::npos)
      << outcome.error;
#endif
  EXPECT_EQ(outcome.error.find(ErrorText(std::make_error_code(std::errc::permission_denied))), std::string::npos)
      << outcome.error;
  EXPECT_TRUE(ReadBytes(sima) == ManyRecords(10));
  EXPECT_EQ(TemporariesIn(folder.path()), 0u);
}

}  // namespace
}  // namespace tenkova
