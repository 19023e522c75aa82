// Another program at work on the same files while tenkova-cli converts them:
// a second run, a program that appends to the file, an editor that saves
// it (a new file renamed over it). The first run is held still with
// SIGSTOP at a moment inotify shows (its temporary files half written),
// the other program acts, and the run goes on with SIGCONT: no timing.
//
// A second run is refused while the first holds the folder; a file changed
// under the run is left as the other program left it, the run says so and
// names the backup of what it read, and exits 1.

#include <signal.h>

#include <filesystem>
#include <string>

#include "common/SafeFile.h"
#include "tests/hardening/CliFixture.h"
#include "tests/hardening/FolderWatch.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

class ConcurrentRun : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    folder_ = MakeFolder("site");
    original_ = SimaFile(100000, 5);  // about 5 MB
    WriteFile(folder_ / "genba.sim", original_);
  }

  // Starts converting target and holds the program still once its
  // temporary files are being written; then does what the test asks,
  // lets the program go on and gives back how it ended.
  template <typename Meanwhile>
  ProgramResult HoldAndRun(const fs::path& target, Meanwhile meanwhile) {
    FolderWatch watch(folder_);
    EXPECT_TRUE(watch.ok());
    Program program(ConvertArguments(target, {"--digits", "3"}), outputs_);
    const bool held = watch.WaitFor(program, [&](const std::string& name, std::uint32_t mask) {
      if (!IsTemporaryFileName(name) || !(mask & IN_MODIFY)) return false;
      std::error_code error;
      return fs::file_size(folder_ / name, error) > original_.size() / 4 && !error;
    });
    EXPECT_TRUE(held) << "the run ended before it could be held";
    if (held) {
      kill(program.Pid(), SIGSTOP);
      meanwhile();
      kill(program.Pid(), SIGCONT);
    }
    return program.Wait();
  }

  fs::path folder_;
  std::string original_;
};

TEST_F(ConcurrentRun, ASecondRunIsRefusedWhileTheFirstLasts) {
  ProgramResult onTheFile, onTheFolder;
  const ProgramResult first = HoldAndRun(folder_ / "genba.sim", [&] {
    onTheFile = Convert(folder_ / "genba.sim", {"--digits", "3"});
    onTheFolder = Convert(folder_, {"--digits", "3"});
  });
  for (const ProgramResult* second : {&onTheFile, &onTheFolder}) {
    EXPECT_EQ(second->exitStatus, 1) << Output(*second);
    EXPECT_NE(second->err.find("別の変換が実行中"), std::string::npos) << Output(*second);
  }
  EXPECT_EQ(first.exitStatus, 0) << Output(first);
  // Converted once, by the first run alone.
  EXPECT_EQ(ReadFile(folder_ / "genba.BAK"), original_);
  EXPECT_FALSE(fs::exists(folder_ / "genba.BAK.1"));
  const fs::path single = MakeFolder("single");
  WriteFile(single / "genba.sim", original_);
  EXPECT_EQ(Convert(single / "genba.sim", {"--digits", "3"}).exitStatus, 0);
  EXPECT_EQ(ReadFile(folder_ / "genba.sim"), ReadFile(single / "genba.sim"));
}

TEST_F(ConcurrentRun, AFileAppendedToDuringTheRunIsLeftAsTheOtherProgramLeftIt) {
  const std::string appended = "A01,999999,ADDED,-1000.000,2000.000,0.000,\r\n";
  const ProgramResult result = HoldAndRun(folder_ / "genba.sim", [&] {
    std::FILE* file = std::fopen((folder_ / "genba.sim").c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs(appended.c_str(), file);
    std::fclose(file);
  });
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("変更されたため"), std::string::npos) << Output(result);
  EXPECT_NE(result.err.find("genba.BAK"), std::string::npos) << "the message must name the backup\n" << Output(result);
  EXPECT_EQ(ReadFile(folder_ / "genba.sim"), original_ + appended);
  // The backup holds what the run read: here the whole file, the appended
  // record included (the run had not reached the end yet).
  EXPECT_EQ(ReadFile(folder_ / "genba.BAK"), original_ + appended);
  EXPECT_EQ(ReadFolder(folder_).size(), 2u) << "a temporary file was left";
}

TEST_F(ConcurrentRun, AFileSavedOverDuringTheRunIsLeftAsTheEditorSavedIt) {
  const std::string saved = SimaFile(10, 99);
  const ProgramResult result = HoldAndRun(folder_ / "genba.sim", [&] {
    WriteFile(folder_ / "editor-save.tmp", saved);
    fs::rename(folder_ / "editor-save.tmp", folder_ / "genba.sim");
  });
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("変更されたため"), std::string::npos) << Output(result);
  EXPECT_EQ(ReadFile(folder_ / "genba.sim"), saved);
  EXPECT_EQ(ReadFile(folder_ / "genba.BAK"), original_);
  EXPECT_EQ(ReadFolder(folder_).size(), 2u) << "a temporary file was left";
}

}  // namespace
}  // namespace tenkova::hardening
