// The real tenkova-cli against file-system faults: files it may not read or
// write, folders it may not list or write to, a .sim name that is a folder,
// a read-only file system and a full disk. Each run must end with exit
// status 1, a message naming what failed, and every byte of every file
// where it was (a backup, when one was made, holds the former contents).
//
// When the tests run as root, for whom permission bits do not hold, the program
// is started without the capabilities that override them; immutable
// files stand for read-only ones, and file systems are mounted for the test.
// Where the system does not allow one of these, the test is skipped and says
// why.

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/hardening/CliFixture.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

class FileSystemFault : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    folder_ = MakeFolder("site");
    sima_ = folder_ / "genba.sim";
    WriteFile(sima_, SimaFile(200, 1));
    before_ = ReadFolder(folder_);
  }

  // Refused or failed: status 1, a message on stderr naming `name`, and
  // nothing changed in the folder.
  void ExpectFailedAndKept(const ProgramResult& result, const std::string& name) {
    EXPECT_EQ(result.exitStatus, 1) << Output(result);
    EXPECT_NE(result.err.find(name), std::string::npos) << "message does not name " << name << "\n" << Output(result);
    ExpectNothingChanged(before_, ReadFolder(folder_));
  }

  static ProgramOptions AsAnyUser() {
    ProgramOptions options;
    options.withoutFileAccessOverride = true;
    return options;
  }

  fs::path folder_;
  fs::path sima_;
  FolderBytes before_;
};

bool Chattr(const char* flag, const fs::path& path) {
  const std::string command = std::string("chattr ") + flag + " '" + path.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

TEST_F(FileSystemFault, ImmutableFileIsNotWrittenAndStaysWhole) {
  if (!Chattr("+i", sima_)) GTEST_SKIP() << "chattr +i is not supported here (not root, or the file system lacks it)";
  const ProgramResult result = Convert(sima_);
  Chattr("-i", sima_);
  ExpectFailedAndKept(result, "genba.sim");
}

TEST_F(FileSystemFault, ReadOnlyFileForAnOrdinaryUser) {
  if (!CanDropFileAccessOverride()) GTEST_SKIP() << "setpriv is missing";
  fs::permissions(sima_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ProgramResult result = Convert(sima_, {}, AsAnyUser());
  ExpectFailedAndKept(result, "genba.sim");
}

TEST_F(FileSystemFault, UnreadableFile) {
  if (!CanDropFileAccessOverride()) GTEST_SKIP() << "setpriv is missing";
  fs::permissions(sima_, fs::perms::none);
  const ProgramResult result = Convert(sima_, {}, AsAnyUser());
  fs::permissions(sima_, fs::perms::owner_read | fs::perms::owner_write);
  ExpectFailedAndKept(result, "genba.sim");
}

TEST_F(FileSystemFault, UnreadableFileInAFolderRunDoesNotStopTheOthers) {
  if (!CanDropFileAccessOverride()) GTEST_SKIP() << "setpriv is missing";
  WriteFile(folder_ / "other.sim", SimaFile(20, 2));
  const std::string other = ReadFile(folder_ / "other.sim");
  fs::permissions(sima_, fs::perms::none);
  const ProgramResult result = Convert(folder_, {}, AsAnyUser());
  fs::permissions(sima_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("genba.sim"), std::string::npos) << Output(result);
  EXPECT_EQ(ReadFile(sima_), before_["genba.sim"]);
  EXPECT_FALSE(fs::exists(folder_ / "genba.BAK"));
  EXPECT_NE(ReadFile(folder_ / "other.sim"), other) << "the readable file was not converted";
  EXPECT_EQ(ReadFile(folder_ / "other.BAK"), other);
}

TEST_F(FileSystemFault, FolderThatCannotBeWrittenGetsNoBackupAndNoChange) {
  if (!CanDropFileAccessOverride()) GTEST_SKIP() << "setpriv is missing";
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const ProgramResult result = Convert(sima_, {}, AsAnyUser());
  fs::permissions(folder_, fs::perms::owner_all);
  ExpectFailedAndKept(result, "genba");
}

TEST_F(FileSystemFault, FolderThatCannotBeListed) {
  if (!CanDropFileAccessOverride()) GTEST_SKIP() << "setpriv is missing";
  fs::permissions(folder_, fs::perms::owner_write | fs::perms::owner_exec);  // no read: no listing
  const ProgramResult result = Convert(folder_, {}, AsAnyUser());
  fs::permissions(folder_, fs::perms::owner_all);
  ExpectFailedAndKept(result, "site");
  // Not the message for a folder without SIMA files: the folder was never seen.
  EXPECT_EQ(result.err.find("SIMA ﾌｧｲﾙが見つかりません"), std::string::npos) << Output(result);
}

TEST_F(FileSystemFault, FolderNamedLikeASimaFileIsNoSimaFile) {
  // A folder run lists ordinary files only: the folder fake.sim is neither
  // converted nor backed up, nor is anything inside it touched.
  const fs::path fake = folder_ / "fake.sim";
  fs::create_directory(fake);
  WriteFile(fake / "inside.sim", SimaFile(5, 3));
  const ProgramResult run = Convert(folder_);
  EXPECT_EQ(run.exitStatus, 0) << Output(run);
  EXPECT_TRUE(fs::is_directory(fake));
  EXPECT_EQ(ReadFile(fake / "inside.sim"), SimaFile(5, 3));
  EXPECT_FALSE(fs::exists(fake / "inside.BAK"));
  EXPECT_FALSE(fs::exists(folder_ / "fake.BAK"));
  EXPECT_EQ(ReadFile(folder_ / "genba.BAK"), before_["genba.sim"]);
}

// A mount for one test, removed afterwards.
class Mount {
 public:
  Mount(const fs::path& point, const char* type, const std::string& data, const fs::path& source = {},
        unsigned long flags = 0) {
    fs::create_directories(point);
    ok_ = mount(source.empty() ? type : source.c_str(), point.c_str(), type, flags, data.c_str()) == 0;
    if (ok_) point_ = point;
  }
  ~Mount() {
    if (ok_) umount2(point_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

 private:
  fs::path point_;
  bool ok_ = false;
};

TEST_F(FileSystemFault, ReadOnlyFileSystem) {
  const fs::path view = root_ / "readonly-view";
  Mount bind(view, nullptr, "", folder_, MS_BIND);
  if (!bind.ok()) GTEST_SKIP() << "bind mounts are not permitted here";
  if (mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "a read-only remount is not permitted here";
  }
  const ProgramResult result = Convert(view / "genba.sim");
  ExpectFailedAndKept(result, "genba.sim");
}

// A file whose lines grow when rewritten (LF ends become CR LF, three
// decimals become six), of about `size` bytes.
std::string GrowingFile(std::size_t size) {
  std::string text;
  for (int i = 1; text.size() < size; ++i) text += "A01," + std::to_string(i) + ",P,1.5,2.5,3,\n";
  return text;
}

class DiskFull : public CliFixture {};

TEST_F(DiskFull, DuringTheRewriteTheFileStaysAsItWas) {
  const std::size_t size = 400 * 1024;
  const fs::path disk = root_ / "small-disk";
  // Room for the file and its backup, not for the longer converted copy
  // beside them.
  Mount tmpfs(disk, "tmpfs", "size=" + std::to_string(2 * size + 96 * 1024));
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (needs root)";
  const fs::path sima = disk / "full.sim";
  const std::string original = GrowingFile(size);
  WriteFile(sima, original);
  const FolderBytes before = ReadFolder(disk);

  // Deletion of the backup asked for: it must stay all the same.
  const ProgramResult result = Convert(sima, {"--digits", "6", "--delete-backup"});
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("full.sim"), std::string::npos) << Output(result);
  const FolderBytes after = ReadFolder(disk);
  ExpectNothingChanged(before, after);
  // Nothing was replaced, so no backup was made, and no temporary file is left.
  EXPECT_EQ(after.size(), 1u);
}

TEST_F(DiskFull, InAFolderRunTheFileThatDoesNotFitStaysAndTheOthersAreConverted) {
  const fs::path disk = root_ / "small-disk";
  // a.sim and c.sim are small; b.sim fits with its backup, but not with its
  // converted copy beside them.
  Mount tmpfs(disk, "tmpfs", "size=" + std::to_string(700 * 1024));
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (needs root)";
  WriteFile(disk / "a.sim", GrowingFile(10 * 1024));
  WriteFile(disk / "b.sim", GrowingFile(300 * 1024));
  WriteFile(disk / "c.sim", GrowingFile(10 * 1024));
  const FolderBytes before = ReadFolder(disk);

  const ProgramResult result = Convert(disk, {"--digits", "6"});
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("b.sim"), std::string::npos) << Output(result);
  const FolderBytes after = ReadFolder(disk);
  ASSERT_TRUE(after.count("b.sim")) << Output(result);
  EXPECT_TRUE(after.at("b.sim") == before.at("b.sim")) << "b.sim changed";
  EXPECT_FALSE(after.count("b.BAK")) << "b.sim was not replaced: it needs no backup";
  EXPECT_EQ(after.size(), 5u) << "a temporary file was left";
  for (const char* name : {"a", "c"}) {
    const std::string sima = std::string(name) + ".sim";
    const std::string backup = std::string(name) + ".BAK";
    ASSERT_TRUE(after.count(sima) && after.count(backup)) << sima << "\n" << Output(result);
    EXPECT_TRUE(after.at(backup) == before.at(sima)) << backup;
    EXPECT_NE(after.at(sima), before.at(sima)) << sima << " was not converted";
  }
}

TEST_F(DiskFull, DuringTheBackupCopyNothingIsTouched) {
  const std::size_t size = 400 * 1024;
  const fs::path disk = root_ / "small-disk";
  Mount tmpfs(disk, "tmpfs", "size=" + std::to_string(size + size / 2));
  if (!tmpfs.ok()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (needs root)";
  const fs::path sima = disk / "full.sim";
  WriteFile(sima, GrowingFile(size));
  const FolderBytes before = ReadFolder(disk);

  const ProgramResult result = Convert(sima);
  EXPECT_EQ(result.exitStatus, 1) << Output(result);
  EXPECT_NE(result.err.find("full"), std::string::npos) << Output(result);
  const FolderBytes after = ReadFolder(disk);
  ASSERT_TRUE(after.count("full.sim"));
  EXPECT_TRUE(after.at("full.sim") == before.at("full.sim"));
  // No half-written backup is left to be mistaken for the former contents.
  for (const auto& [name, bytes] : after) {
    if (name != "full.sim") {
      EXPECT_TRUE(bytes == before.at("full.sim")) << "partial " << name << " left";
    }
  }
}

}  // namespace
}  // namespace tenkova::hardening
