// A run that dies (killed, a crash, a power failure) at each moment of the
// safe save, one file or a folder: tenkova-crash-tool ends its own process
// there without any cleanup. Afterwards every .sim file holds either its
// former bytes or its single conversion, every .BAK is a complete copy of
// the former bytes, nothing else is left but temporary files, the dead
// run's lock is free, and the next run's lock removes those files. On
// Windows (under wine) the same, through TerminateProcess.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "batch/FolderLocks.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr int kDied = 137;

// Runs the crash tool; its exit status (128 + the signal when one ended it).
int RunCrashTool(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {TENKOVA_CRASH_TOOL};
  all.insert(all.end(), arguments.begin(), arguments.end());
#ifdef _WIN32
  std::vector<std::wstring> wide;
  for (const std::string& a : all) wide.push_back(L"\"" + PathFromUtf8(a).wstring() + L"\"");
  std::vector<const wchar_t*> argv;
  for (const std::wstring& a : wide) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return static_cast<int>(::_wspawnv(_P_WAIT, PathFromUtf8(all[0]).c_str(), argv.data()));
#else
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
#endif
}

std::string Records(int count, int seed) {
  std::string bytes = "G00,01,crash,\r\n";
  for (int i = 0; i < count; ++i) {
    bytes += "A01," + std::to_string(i) + ",P," + std::to_string(seed) + ".500,2.500,\r\n";
  }
  return bytes;
}

// Records through X + 1, Y + 1 with three decimals.
std::string Converted(int count, int seed) {
  std::string bytes = "G00,01,crash,\r\n";
  for (int i = 0; i < count; ++i) {
    bytes += "A01," + std::to_string(i) + ",P," + std::to_string(seed + 1) + ".500,3.500,\r\n";
  }
  return bytes;
}

struct Sima {
  std::string name;
  std::string before;
  std::string after;
};

// "a.sim", "b.sim", ...
std::string LetterName(int k) { return std::string(1, static_cast<char>('a' + k)) + ".sim"; }

// count files of records A01 records each, named by name(k), written into
// folder as they are before a run.
template <typename Name>
std::vector<Sima> WriteFolder(const fs::path& folder, int count, int records, const Name& name) {
  std::vector<Sima> files;
  for (int k = 0; k < count; ++k) {
    files.push_back({name(k), Records(records, k), Converted(records, k)});
    WriteBytes(folder / files.back().name, files.back().before);
  }
  return files;
}

// The invariant after any death; the number of files found converted.
std::size_t ExpectWholeFiles(const fs::path& folder, const std::vector<Sima>& files) {
  std::size_t converted = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = PathToUtf8(entry.path().filename());
    if (IsTemporaryFileName(entry.path().filename())) continue;
    bool known = false;
    for (const Sima& sima : files) {
      const std::string backup = sima.name.substr(0, sima.name.size() - 3) + "BAK";
      if (name == sima.name) {
        known = true;
        const std::string bytes = ReadBytes(entry.path());
        EXPECT_TRUE(bytes == sima.before || bytes == sima.after) << name << " is neither whole nor converted once";
        converted += bytes == sima.after;
      } else if (name == backup || name.starts_with(backup + ".")) {
        known = true;
        EXPECT_TRUE(ReadBytes(entry.path()) == sima.before) << name << " is not a complete backup";
      }
    }
    EXPECT_TRUE(known) << "stray file " << name << " (a lock file must go with the process)";
  }
  return converted;
}

std::size_t TemporariesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += IsTemporaryFileName(entry.path().filename());
  return count;
}

struct Moment {
  const char* operation;
  int at;
  const char* when;
  bool deleteBackup;
  std::size_t converted;  // files converted by then
  bool backup;            // a .BAK exists by then
};

TEST(Crash, AtEveryMomentOfSavingOneFile) {
  const Moment moments[] = {
      {"Write", 3, "before", false, 0, false},            // both copies half written
      {"Sync", 1, "before", false, 0, false},             // the backup's copy complete, not synced
      {"Close", 2, "after", false, 0, false},             // both complete and closed
      {"RenameNoReplace", 1, "before", false, 0, false},  // the backup about to be named
      {"RenameNoReplace", 1, "after", false, 0, true},    // named; the file not yet replaced
      {"Replace", 1, "before", false, 0, true},
      {"Replace", 1, "after", false, 1, true},
      {"Replace", 1, "before", true, 0, false},  // deletion asked for: no backup is named
      {"Replace", 1, "after", true, 1, false},   // replaced, the copy not yet removed
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.when) + " " + m.operation + " " + std::to_string(m.at) +
                 (m.deleteBackup ? ", deletion asked for" : ""));
    TempFolder folder;
    const std::vector<Sima> files = {{"site.sim", Records(20000, 1), Converted(20000, 1)}};
    WriteBytes(folder / "site.sim", files[0].before);
    std::vector<std::string> arguments = {m.operation, std::to_string(m.at), m.when, PathToUtf8(folder / "site.sim")};
    if (m.deleteBackup) arguments.push_back("--delete-backup");
    ASSERT_EQ(RunCrashTool(arguments), kDied) << "the run did not reach the moment";

    EXPECT_EQ(ExpectWholeFiles(folder.path(), files), m.converted);
    EXPECT_EQ(fs::exists(folder / "site.BAK"), m.backup);
    // The dead run's lock is free; taking it removes what the run left.
    FolderLocks locks;
    EXPECT_EQ(locks.Lock(folder.path()), FolderLocks::Result::Locked);
    EXPECT_EQ(TemporariesIn(folder.path()), 0u);
  }
}

TEST(Crash, InTheMiddleOfAFolderRun) {
  const Moment moments[] = {
      {"Replace", 2, "before", false, 1, true},  // a.sim done, b.sim about to be replaced
      {"Replace", 2, "after", false, 2, true},
      {"CreateTemporary", 6, "after", false, 2, true},  // c.sim's copies begun
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.when) + " " + m.operation + " " + std::to_string(m.at));
    TempFolder folder;
    const std::vector<Sima> files = WriteFolder(folder.path(), 3, 5000, LetterName);
    ASSERT_EQ(RunCrashTool({m.operation, std::to_string(m.at), m.when, PathToUtf8(folder.path()), "--folder"}), kDied);
    EXPECT_EQ(ExpectWholeFiles(folder.path(), files), m.converted);
    EXPECT_TRUE(ReadBytes(folder / "a.sim") == files[0].after);
    EXPECT_TRUE(ReadBytes(folder / "c.sim") == files[2].before);
    FolderLocks locks;
    EXPECT_EQ(locks.Lock(folder.path()), FolderLocks::Result::Locked);
    EXPECT_EQ(TemporariesIn(folder.path()), 0u);
  }
}

// With the ledger: a run that dies between its entry and the replace, or
// in the middle of a folder, started again converts exactly the files not
// yet converted; each file ends converted once, and a third run changes
// nothing.
TEST(Crash, ARunStartedAgainConvertsEveryFileExactlyOnce) {
  const Moment moments[] = {
      {"Replace", 1, "before", false, 0, true},  // a.sim recorded, not yet replaced
      {"Replace", 1, "after", false, 1, true},   // a.sim replaced, nothing after it
      {"Replace", 2, "before", false, 1, true},  // b.sim recorded, not yet replaced
      {"Replace", 2, "after", false, 2, true},  {"Replace", 2, "before", true, 1, false},  // deletion asked for
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.when) + " " + m.operation + " " + std::to_string(m.at) +
                 (m.deleteBackup ? ", deletion asked for" : ""));
    TempFolder folder;
    TempFolder state;
    const std::vector<Sima> files = WriteFolder(folder.path(), 3, 2000, LetterName);
    std::vector<std::string> tail = {PathToUtf8(folder.path()), "--folder", "--ledger", PathToUtf8(state.path())};
    if (m.deleteBackup) tail.push_back("--delete-backup");
    std::vector<std::string> dying = {m.operation, std::to_string(m.at), m.when};
    dying.insert(dying.end(), tail.begin(), tail.end());
    ASSERT_EQ(RunCrashTool(dying), kDied);
    EXPECT_EQ(ExpectWholeFiles(folder.path(), files), m.converted);

    std::vector<std::string> again = {"Replace", "99", "before"};
    again.insert(again.end(), tail.begin(), tail.end());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "started again" : "a third run");
      EXPECT_EQ(RunCrashTool(again), 3);
      EXPECT_EQ(ExpectWholeFiles(folder.path(), files), 3u);
    }
  }
}

// A folder run on four threads, its small files under way side by side and
// their ledger entries written several at once, dies before or after the
// n-th replace (entries of files not yet replaced may be on the disk
// already) or while backups are being named: every file is whole, exactly
// the files replaced are converted, and the run started again converts the
// others, each file once.
TEST(Crash, AFolderRunOnSeveralThreadsStartedAgainConvertsEveryFileExactlyOnce) {
  const Moment moments[] = {
      {"Replace", 1, "before", false, 0, true},  // copies synced and entries written, nothing replaced
      {"Replace", 5, "after", false, 5, true},
      {"Replace", 12, "before", false, 11, true},
      {"Replace", 7, "before", true, 6, false},  // deletion asked for
      {"RenameNoReplace", 9, "after", false, 0, true},
  };
  constexpr int kFiles = 16;
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.when) + " " + m.operation + " " + std::to_string(m.at) +
                 (m.deleteBackup ? ", deletion asked for" : ""));
    TempFolder folder;
    TempFolder state;
    const std::vector<Sima> files =
        WriteFolder(folder.path(), kFiles, 300, [](int k) { return "f" + std::to_string(10 + k) + ".sim"; });
    std::vector<std::string> tail = {PathToUtf8(folder.path()), "--folder", "--ledger", PathToUtf8(state.path()),
                                     "--jobs", "4"};
    if (m.deleteBackup) tail.push_back("--delete-backup");
    std::vector<std::string> dying = {m.operation, std::to_string(m.at), m.when};
    dying.insert(dying.end(), tail.begin(), tail.end());
    ASSERT_EQ(RunCrashTool(dying), kDied);
    const std::size_t converted = ExpectWholeFiles(folder.path(), files);
    if (std::string(m.operation) == "Replace") {
      EXPECT_EQ(converted, static_cast<std::size_t>(m.converted));
    } else {
      EXPECT_LT(converted, static_cast<std::size_t>(kFiles));
    }

    std::vector<std::string> again = {"Replace", "99", "before"};
    again.insert(again.end(), tail.begin(), tail.end());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "started again" : "a third run");
      EXPECT_EQ(RunCrashTool(again), 3);
      EXPECT_EQ(ExpectWholeFiles(folder.path(), files), static_cast<std::size_t>(kFiles));
    }
    if (!m.deleteBackup) {
      for (const Sima& sima : files) {
        EXPECT_EQ(ReadBytes(folder / (sima.name.substr(0, sima.name.size() - 3) + "BAK")), sima.before) << sima.name;
      }
    }
  }
}

// The tool itself, run to its end: the moment never comes.
TEST(Crash, TheToolConvertsWhenTheMomentNeverComes) {
  TempFolder folder;
  WriteBytes(folder / "site.sim", Records(10, 1));
  EXPECT_EQ(RunCrashTool({"Replace", "2", "before", PathToUtf8(folder / "site.sim")}), 3);
  EXPECT_EQ(ReadBytes(folder / "site.sim"), Converted(10, 1));
  EXPECT_EQ(ReadBytes(folder / "site.BAK"), Records(10, 1));
}

}  // namespace
}  // namespace tenkova
