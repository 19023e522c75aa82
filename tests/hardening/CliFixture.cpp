/*
 * Gives each test a scratch folder of its own with a synthetic grid in it, and runs the real
 * program there on the files the test puts in. SetUp must have filled the paths before a command
 * line is built, since the grid's path goes into each one. Tests read a folder before and after a
 * run and hand both readings to ExpectNothingChanged.
 */
#include "tests/hardening/CliFixture.h"

#include <stdlib.h>

#include <system_error>

namespace tenkova::hardening {

void CliFixture::SetUp() {
  // mkdtemp replaces the six X in place, so pattern holds the real folder name only after the
  // call.
  std::string pattern = (std::filesystem::temp_directory_path() / "tenkova-hardening-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  outputs_ = root_ / "outputs";
  std::filesystem::create_directory(outputs_);
  grid_ = root_ / "grid.par";
  WriteFile(grid_, ZoneNineGrid());
}

void CliFixture::TearDown() {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // The owner's rights come back before the iterator steps into the entry; a folder a test had
    // locked could otherwise be neither walked nor emptied.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    // A failed permission change must not end the walk.
    error.clear();
  }
  std::filesystem::remove_all(root_, error);
}

std::vector<std::string> CliFixture::ConvertArguments(const std::filesystem::path& target,
                                                      const std::vector<std::string>& extra) const {
  std::vector<std::string> argv = {TENKOVA_CLI_PATH, "convert", "--par", grid_.string(), "--zone", "9"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(target.string());
  return argv;
}

ProgramResult CliFixture::Convert(const std::filesystem::path& target, const std::vector<std::string>& extra,
                                  ProgramOptions options) {
  return RunProgram(ConvertArguments(target, extra), outputs_, options);
}

std::filesystem::path CliFixture::MakeFolder(const std::string& name) {
  const std::filesystem::path folder = root_ / name;
  std::filesystem::create_directories(folder);
  return folder;
}

void ExpectNothingChanged(const FolderBytes& before, const FolderBytes& after) {
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end()) {
      ADD_FAILURE() << name << " is gone";
    } else {
      // Compared inside EXPECT_TRUE so that a failure prints the name, not the whole contents.
      EXPECT_TRUE(it->second == bytes) << name << " changed";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name)) continue;
    bool isBackup = false;
    for (const auto& [original, originalBytes] : before) {
      // For a shorter name, size() - 3 would wrap around.
      if (original.size() < 3) continue;
      const std::string backup = original.substr(0, original.size() - 3) + "BAK";
      // From genba.sim, both genba.BAK and genba.BAK.1 pass as backups.
      if (name == backup || name.rfind(backup + ".", 0) == 0) {
        isBackup = true;
        EXPECT_TRUE(bytes == originalBytes) << name << " is not a byte-for-byte copy of " << original;
      }
    }
    EXPECT_TRUE(isBackup) << "stray file " << name;
  }
}

std::string Output(const ProgramResult& result) {
  return "exit " + std::to_string(result.exitStatus) + " signal " + std::to_string(result.signal) + "\nstdout:\n" +
         result.out + "\nstderr:\n" + result.err;
}

}  // namespace tenkova::hardening
