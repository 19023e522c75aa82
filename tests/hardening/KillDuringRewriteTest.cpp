// tenkova-cli killed with SIGKILL at several moments of a rewrite and of a
// folder run: no handler runs, nothing is cleaned up. Afterwards every .sim
// file holds either its former bytes or its correct single conversion,
// every .BAK file is a complete copy of the former bytes, and nothing else
// is left but the run's temporary files, which the next run in the folder
// removes. SIGTERM instead stops the run between two lines: the file stays
// as it was and nothing is left.
//
// The moments are found without timing: inotify reports the temporary
// files being written and the names given to the backup and to the file.

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/SafeFile.h"
#include "tests/hardening/CliFixture.h"
#include "tests/hardening/FolderWatch.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

// The state of a folder after an interrupted run. originals: the files as
// they were; converted: each one's correct single conversion.
struct FolderState {
  std::size_t convertedFiles = 0;
  std::size_t temporaries = 0;
};

FolderState ExpectWholeFiles(const fs::path& folder, const FolderBytes& originals, const FolderBytes& converted) {
  FolderState state;
  for (const auto& [name, bytes] : ReadFolder(folder)) {
    if (IsTemporaryFileName(name)) {
      ++state.temporaries;
      continue;
    }
    if (originals.count(name)) {
      const bool isOriginal = bytes == originals.at(name);
      const bool isConverted = bytes == converted.at(name);
      EXPECT_TRUE(isOriginal || isConverted) << name << " is neither its former contents nor its conversion";
      if (isConverted) ++state.convertedFiles;
      continue;
    }
    bool isBackup = false;
    for (const auto& [original, originalBytes] : originals) {
      const std::string backup = original.substr(0, original.size() - 3) + "BAK";
      if (name == backup || name.rfind(backup + ".", 0) == 0) {
        isBackup = true;
        EXPECT_TRUE(bytes == originalBytes) << name << " is not a complete copy of " << original;
      }
    }
    EXPECT_TRUE(isBackup) << "stray file " << name;
  }
  return state;
}

class KillDuringRewrite : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    folder_ = MakeFolder("big");
    // About 16 MB, converted with three decimals in and out.
    originals_["large.sim"] = SimaFile(300000, 7);
    WriteFile(folder_ / "large.sim", originals_["large.sim"]);
    converted_ = ConvertedCopies(originals_);
  }

  // Each file's single conversion, made by the program in a folder of its own.
  FolderBytes ConvertedCopies(const FolderBytes& files) {
    const fs::path folder = MakeFolder("expected-" + std::to_string(++expectedFolders_));
    for (const auto& [name, bytes] : files) WriteFile(folder / name, bytes);
    const ProgramResult result = Convert(folder, {"--digits", "3"});
    EXPECT_EQ(result.exitStatus, 0) << Output(result);
    FolderBytes converted;
    for (const auto& [name, bytes] : files) converted[name] = ReadFile(folder / name);
    return converted;
  }

  // Starts the conversion of target and sends signal at the first event
  // for which reached is true; its name and mask are given.
  template <typename Predicate>
  ProgramResult RunAndSignal(const fs::path& target, int signal, Predicate reached) {
    FolderWatch watch(folder_);
    EXPECT_TRUE(watch.ok());
    Program program(ConvertArguments(target, {"--digits", "3"}), outputs_);
    if (watch.WaitFor(program, reached)) kill(program.Pid(), signal);
    return program.Wait();
  }

  // True for an event of a temporary file that has grown past a third of size.
  std::function<bool(const std::string&, std::uint32_t)> TemporaryPast(std::size_t size) {
    return [this, size](const std::string& name, std::uint32_t mask) {
      if (!IsTemporaryFileName(name) || !(mask & IN_MODIFY)) return false;
      std::error_code error;
      const auto written = fs::file_size(folder_ / name, error);
      return !error && written > size / 3;
    };
  }

  fs::path folder_;
  FolderBytes originals_;
  FolderBytes converted_;
  int expectedFolders_ = 0;
};

TEST_F(KillDuringRewrite, WhileTheConvertedCopyIsWrittenTheFileIsUntouched) {
  const ProgramResult result =
      RunAndSignal(folder_ / "large.sim", SIGKILL, TemporaryPast(originals_["large.sim"].size()));
  ASSERT_EQ(result.signal, SIGKILL) << "the program ended before it could be killed\n" << Output(result);
  const FolderState state = ExpectWholeFiles(folder_, originals_, converted_);
  EXPECT_EQ(ReadFile(folder_ / "large.sim"), originals_["large.sim"]);
  EXPECT_FALSE(fs::exists(folder_ / "large.BAK")) << "a backup was named before the copy was complete";
  EXPECT_GE(state.temporaries, 1u) << "the kill came after the temporary files were gone";

  // The next run converts the file once, and clears what the killed one left.
  const ProgramResult again = Convert(folder_ / "large.sim", {"--digits", "3"});
  EXPECT_EQ(again.exitStatus, 0) << Output(again);
  EXPECT_EQ(ReadFile(folder_ / "large.sim"), converted_["large.sim"]);
  EXPECT_EQ(ReadFile(folder_ / "large.BAK"), originals_["large.sim"]);
  EXPECT_EQ(ExpectWholeFiles(folder_, originals_, converted_).temporaries, 0u);
}

TEST_F(KillDuringRewrite, WhenTheBackupGetsItsNameBothAreWhole) {
  const ProgramResult result = RunAndSignal(
      folder_ / "large.sim", SIGKILL,
      [](const std::string& name, std::uint32_t mask) { return name == "large.BAK" && (mask & IN_MOVED_TO); });
  // The steps after this name take microseconds: the kill may come after
  // the end. Either way the files are whole (the exact moment, deterministic,
  // is CrashTest's).
  ASSERT_TRUE(result.signal == SIGKILL || result.exitStatus == 0) << Output(result);
  ExpectWholeFiles(folder_, originals_, converted_);
  EXPECT_EQ(ReadFile(folder_ / "large.BAK"), originals_["large.sim"]);
}

TEST_F(KillDuringRewrite, RightAfterTheReplaceTheFileIsConvertedOnce) {
  const ProgramResult result = RunAndSignal(
      folder_ / "large.sim", SIGKILL,
      [](const std::string& name, std::uint32_t mask) { return name == "large.sim" && (mask & IN_MOVED_TO); });
  ASSERT_TRUE(result.signal == SIGKILL || result.exitStatus == 0) << Output(result);
  const FolderState state = ExpectWholeFiles(folder_, originals_, converted_);
  EXPECT_EQ(state.convertedFiles, 1u);
  EXPECT_EQ(ReadFile(folder_ / "large.BAK"), originals_["large.sim"]);
}

TEST_F(KillDuringRewrite, FolderRunKilledInItsSecondFile) {
  fs::remove(folder_ / "large.sim");
  originals_.clear();
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) {
    originals_[name] = SimaFile(60000, static_cast<std::uint32_t>(name[0]));
    WriteFile(folder_ / name, originals_[name]);
  }
  converted_ = ConvertedCopies(originals_);
  bool firstReplaced = false;
  const auto past = TemporaryPast(originals_["b.sim"].size());
  const ProgramResult result = RunAndSignal(folder_, SIGKILL, [&](const std::string& name, std::uint32_t mask) {
    if (name == "a.sim" && (mask & IN_MOVED_TO)) firstReplaced = true;
    return firstReplaced && past(name, mask);
  });
  ASSERT_EQ(result.signal, SIGKILL) << Output(result);
  const FolderState state = ExpectWholeFiles(folder_, originals_, converted_);
  EXPECT_EQ(ReadFile(folder_ / "a.sim"), converted_["a.sim"]);
  EXPECT_EQ(ReadFile(folder_ / "b.sim"), originals_["b.sim"]);
  EXPECT_EQ(ReadFile(folder_ / "c.sim"), originals_["c.sim"]);
  EXPECT_EQ(state.convertedFiles, 1u);

  // A run on one file of the folder takes the folder's lock, which the killed
  // run no longer holds, and removes its temporary files.
  const ProgramResult again = Convert(folder_ / "c.sim", {"--digits", "3"});
  EXPECT_EQ(again.exitStatus, 0) << Output(again);
  EXPECT_EQ(ReadFile(folder_ / "c.sim"), converted_["c.sim"]);
  EXPECT_EQ(ExpectWholeFiles(folder_, originals_, converted_).temporaries, 0u);
}

TEST_F(KillDuringRewrite, SigtermStopsTheRunAndLeavesNothingBehind) {
  const FolderBytes before = ReadFolder(folder_);
  const ProgramResult result =
      RunAndSignal(folder_ / "large.sim", SIGTERM, TemporaryPast(originals_["large.sim"].size()));
  EXPECT_EQ(result.signal, 0) << "SIGTERM should stop the run, not kill it\n" << Output(result);
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("中止"), std::string::npos) << Output(result);
  EXPECT_NE(result.out.find("large.sim の変換を中止しました"), std::string::npos) << Output(result);
  ExpectNothingChanged(before, ReadFolder(folder_));
  EXPECT_EQ(ReadFolder(folder_).size(), 1u) << "a temporary file or a backup was left";
}

}  // namespace
}  // namespace tenkova::hardening
