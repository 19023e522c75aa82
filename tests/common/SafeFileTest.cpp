// The safe-save calls on the system they run on (the same tests under wine
// for Windows): temporary files that never open an existing name, the
// rename that replaces nothing, the atomic replace, kept attributes and the
// folder lock.

#include "common/SafeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given on Windows too, so sizes can be checked exactly. The stream
// closes on return, so a test may inspect, rename or replace the file at once.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as empty text, just like an empty file, so tests for absence
// ask fs::exists instead. A link is followed: the text is that of its target.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary file with these bytes, closed.
fs::path Temporary(const fs::path& folder, const std::string& bytes) {
  TemporaryFile temporary;
  // The calls hand back a std::error_code, which is true for an error, so EXPECT_FALSE here and
  // below means that the call succeeded.
  EXPECT_FALSE(CreateTemporaryFile(folder, temporary));
  std::fwrite(bytes.data(), 1, bytes.size(), temporary.file);
  // SyncFile takes the open stream, so it has to come before fclose.
  EXPECT_FALSE(SyncFile(temporary.file));
  std::fclose(temporary.file);
  return temporary.path;
}

// The error_code overload makes a refusal, as from a Windows account without the right to make
// links, a false result and not an exception; callers then skip what needs links. The target need
// not exist, which is how the dangling links are made.
bool MakeSymlink(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

TEST(SafeFile, TemporaryFilesHaveNamesOfTheirOwnAndStartEmpty) {
  test::ScratchFolder folder;
  std::set<std::string> names;
  // The files stay in the folder, so each new name is chosen beside all the earlier ones. A name
  // given twice would leave the set with fewer than 20 entries.
  for (int k = 0; k < 20; ++k) {
    TemporaryFile temporary;
    ASSERT_FALSE(CreateTemporaryFile(folder.Path(), temporary));
    ASSERT_NE(temporary.file, nullptr);
    EXPECT_EQ(temporary.path.parent_path(), folder.Path());
    EXPECT_TRUE(IsTemporaryFileName(temporary.path.filename())) << temporary.path;
    names.insert(temporary.path.filename().string());
    std::fputs("x", temporary.file);
    std::fclose(temporary.file);
  }
  EXPECT_EQ(names.size(), 20u);
  // Exactly one "x" shows both that the stream wrote to the file of that name and that the file
  // was empty at the start.
  for (const std::string& name : names) EXPECT_EQ(Read(folder / name), "x");
  // Neither a SIMA file, nor a backup, nor a parameter file.
  for (const std::string& name : names) {
    EXPECT_FALSE(name.ends_with(".sim") || name.ends_with(".SIM") || name.find("BAK") != std::string::npos ||
                 name.ends_with(".par"));
  }
  // Apart from a.sim, each name misses the accepted form below in one respect: too few digits, a
  // capital among the hex digits, no leading point, or something after .tmp.
  for (const char* other : {"a.sim", ".tenkova-0123.tmp", ".tenkova-0123456789abcdeF.tmp",
                            "tenkova-0123456789abcdef.tmp", ".tenkova-0123456789abcdef.tmp.BAK"}) {
    EXPECT_FALSE(IsTemporaryFileName(other)) << other;
  }
  EXPECT_TRUE(IsTemporaryFileName(".tenkova-0123456789abcdef.tmp"));
}

// Made side by side from several threads (as a folder run's files are):
// every temporary file is an ordinary file of its own under its name, one
// name only, for its owner alone, and what is written through its stream
// is what the name holds.
TEST(SafeFile, TemporaryFilesMadeAtOnceAreEachAFileOfItsOwnUnderItsName) {
  test::ScratchFolder folder;
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  // Sized before the threads start and not resized after that. Each thread appends only to its own
  // element, so no lock is needed.
  std::vector<std::vector<TemporaryFile>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&folder, &made, t] {
      for (int k = 0; k < kEach; ++k) {
        TemporaryFile temporary;
        // A failure only ends this thread; its list is then shorter than kEach, which the size
        // check after the joins reports.
        if (CreateTemporaryFile(folder.Path(), temporary)) return;
        std::fprintf(temporary.file, "%d-%d", t, k);
        // The stream is left open on purpose: the main thread compares the open file with the
        // name, and closes it afterwards.
        made[static_cast<std::size_t>(t)].push_back(temporary);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> names;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(made[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kEach));
    for (int k = 0; k < kEach; ++k) {
      const TemporaryFile& temporary = made[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
      FileInfo open;
      FileInfo named;
      // One record comes from the stream and the other from the name. InspectEntry does not follow
      // links, so a link standing under the name would fail the identity and regular checks.
      ASSERT_FALSE(InspectOpenFile(temporary.file, open));
      ASSERT_FALSE(InspectEntry(temporary.path, named));
      EXPECT_TRUE(SameIdentity(open, named)) << temporary.path;
      EXPECT_TRUE(named.regular);
      EXPECT_EQ(named.links, 1u);
#ifndef _WIN32
      // Read and write for the owner, nothing for group or others. The exact comparison works
      // because mode carries the permission bits alone.
      EXPECT_EQ(named.mode, 0600u);
#endif
      EXPECT_TRUE(IsTemporaryFileName(temporary.path.filename()));
      EXPECT_EQ(temporary.path.parent_path(), folder.Path());
      names.insert(temporary.path.filename().string());
      std::fclose(temporary.file);
      // Read only after fclose, since the text may sit in the stream's buffer until then. The file
      // with t = 2 and k = 7 must hold "2-7".
      EXPECT_EQ(Read(temporary.path), std::to_string(t) + "-" + std::to_string(k));
    }
  }
  // The set spans all threads, 4 * 25 = 100 names, so a name shared by two threads would show
  // here.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kEach));
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, names.size());  // nothing else left in the folder
}

TEST(SafeFile, TemporaryFileInAFolderThatIsNotThereIsAnError) {
  test::ScratchFolder folder;
  TemporaryFile temporary;
  const std::error_code error = CreateTemporaryFile(folder / "missing", temporary);
  EXPECT_TRUE(error);
  EXPECT_TRUE(IsMissing(error)) << error.message();
  // The stream stays null on failure, so there is nothing to close.
  EXPECT_EQ(temporary.file, nullptr);
}

TEST(SafeFile, RenameNoReplaceNeverReplacesOrFollowsAName) {
  test::ScratchFolder folder;
  Write(folder / "taken.BAK", "older backup");
  const fs::path first = Temporary(folder.Path(), "new backup");
  // std::errc::file_exists is a portable condition, so the same comparison serves for the error
  // codes of Windows and of POSIX systems.
  EXPECT_EQ(RenameNoReplace(first, folder / "taken.BAK"), std::errc::file_exists);
  EXPECT_EQ(Read(folder / "taken.BAK"), "older backup");
  EXPECT_EQ(Read(first), "new backup");

  // The same source is used again, which works only because the refused rename left it where it
  // was.
  ASSERT_FALSE(RenameNoReplace(first, folder / "free.BAK"));
  EXPECT_EQ(Read(folder / "free.BAK"), "new backup");
  EXPECT_FALSE(fs::exists(first));

  // A link at the name, even one that leads nowhere, is a name taken.
  Write(folder / "victim", "not to be touched");
  if (!MakeSymlink(folder / "victim", folder / "planted.BAK") ||
      !MakeSymlink(folder / "nowhere", folder / "dangling.BAK")) {
    GTEST_SKIP() << "symbolic links cannot be made here";
  }
  const fs::path second = Temporary(folder.Path(), "backup");
  EXPECT_EQ(RenameNoReplace(second, folder / "planted.BAK"), std::errc::file_exists);
  EXPECT_EQ(RenameNoReplace(second, folder / "dangling.BAK"), std::errc::file_exists);
  EXPECT_EQ(Read(folder / "victim"), "not to be touched");
  // If this name existed, the rename would have gone through the dangling link and made its
  // target.
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

TEST(SafeFile, ReplaceAtomicallyPutsTheNewFileInThePlaceOfTheOld) {
  test::ScratchFolder folder;
  Write(folder / "site.sim", "former");
  FileInfo before;
  // Taken before the replace, because afterwards the name leads to another file.
  ASSERT_FALSE(InspectFile(folder / "site.sim", before));
  const fs::path next = Temporary(folder.Path(), "converted");
  ASSERT_FALSE(ReplaceAtomically(next, folder / "site.sim"));
  EXPECT_EQ(Read(folder / "site.sim"), "converted");
  EXPECT_FALSE(fs::exists(next));
  FileInfo after;
  ASSERT_FALSE(InspectFile(folder / "site.sim", after));
  EXPECT_FALSE(SameIdentity(before, after)) << "a new file, not the old one written over";
}

// The replace that holds on to what it replaces holds an ordinary file only:
// a link there is replaced itself (its target neither followed nor held),
// a FIFO never keeps the replace waiting, and nothing there is no error.
TEST(SafeFile, ReplaceHoldingTheFormerHoldsOnlyAnOrdinaryFile) {
  enum class Kind { Nothing, File, LinkToFile, DanglingLink, Fifo };
  const struct {
    Kind kind;
    const char* name;
  } cases[] = {{Kind::Nothing, "nothing"},
               {Kind::File, "file"},
               {Kind::LinkToFile, "link to a file"},
               {Kind::DanglingLink, "dangling link"},
               {Kind::Fifo, "fifo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchFolder folder;
    const fs::path to = folder / "site.sim";
    Write(folder / "target", "not to be touched");
    bool made = true;
    switch (c.kind) {
      case Kind::Nothing:
        break;
      case Kind::File:
        Write(to, "former");
        break;
      case Kind::LinkToFile:
        made = MakeSymlink(folder / "target", to);
        break;
      case Kind::DanglingLink:
        made = MakeSymlink(folder / "nowhere", to);
        break;
      case Kind::Fifo:
#ifdef _WIN32
        made = false;
#else
        // Nobody opens the other end, so a replace that opened the FIFO in the ordinary blocking
        // way would wait for ever.
        made = ::mkfifo(to.c_str(), 0600) == 0;
#endif
        break;
    }
    if (!made) continue;  // no links or FIFOs here
    const fs::path next = Temporary(folder.Path(), "converted");
    FormerContents former;
    ASSERT_FALSE(ReplaceAtomically(next, to, former));
    EXPECT_EQ(Read(to), "converted");
    // Read follows links, so the right text alone would not tell a replaced link from one written
    // through.
    EXPECT_FALSE(fs::is_symlink(to));
    EXPECT_EQ(Read(folder / "target"), "not to be touched");
#ifdef _WIN32
    EXPECT_FALSE(former.Held());  // an open file cannot be replaced there
#else
    EXPECT_EQ(former.Held(), c.kind == Kind::File);
#endif
    // Close is called in every case, also when nothing is held, and must leave Held false.
    former.Close();
    EXPECT_FALSE(former.Held());
  }
}

TEST(SafeFile, InspectTellsSizeIdentityLinksAndWhetherTheNameIsALink) {
  test::ScratchFolder folder;
  Write(folder / "a.sim", "12345");
  FileInfo a;
  ASSERT_FALSE(InspectFile(folder / "a.sim", a));
  EXPECT_TRUE(a.regular);
  EXPECT_FALSE(a.symlink);
  EXPECT_EQ(a.size, 5u);
  EXPECT_EQ(a.links, 1u);
  std::FILE* open = OpenFile(folder / "a.sim", "rb");
  ASSERT_NE(open, nullptr);
  FileInfo viaStream;
  ASSERT_FALSE(InspectOpenFile(open, viaStream));
  std::fclose(open);
  // The comparison gets two records, one taken by path and one through an open stream, so both
  // ways must fill them alike.
  EXPECT_TRUE(SameContentsAsBefore(a, viaStream));

  fs::create_hard_link(folder / "a.sim", folder / "b.sim");
  FileInfo b;
  ASSERT_FALSE(InspectFile(folder / "b.sim", b));
  // Two names of one file share its identity. The record a was taken before the second link, so it
  // still says one link while b says two.
  EXPECT_TRUE(SameIdentity(a, b));
  EXPECT_EQ(b.links, 2u);

  FileInfo folderInfo;
  ASSERT_FALSE(InspectFile(folder.Path(), folderInfo));
  EXPECT_FALSE(folderInfo.regular);
  FileInfo missing;
  EXPECT_TRUE(IsMissing(InspectFile(folder / "missing.sim", missing)));

  if (!MakeSymlink(folder / "a.sim", folder / "link.sim")) GTEST_SKIP() << "symbolic links cannot be made here";
  FileInfo followed, entry;
  // InspectFile follows the link and describes a.sim; InspectEntry describes the link itself,
  // which is not a regular file.
  ASSERT_FALSE(InspectFile(folder / "link.sim", followed));
  ASSERT_FALSE(InspectEntry(folder / "link.sim", entry));
  EXPECT_TRUE(SameIdentity(a, followed));
  EXPECT_TRUE(entry.symlink);
  EXPECT_FALSE(entry.regular);
}

TEST(SafeFile, KeptAttributesAndTime) {
  test::ScratchFolder folder;
  Write(folder / "original.sim", "former");
  // A modification time well in the past, to tell it from now.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(folder / "original.sim", past);
#ifndef _WIN32
  // Set outright, since the umask has a say in the mode of a new file, and before the inspection
  // that records it; the 0600 check below relies on this.
  fs::permissions(folder / "original.sim", fs::perms::owner_read | fs::perms::owner_write);
#endif
  FileInfo original;
  ASSERT_FALSE(InspectFile(folder / "original.sim", original));

  TemporaryFile copy;
  ASSERT_FALSE(CreateTemporaryFile(folder.Path(), copy));
  std::fputs("former", copy.file);
  // The text can still be in the stream's buffer here, so the time check below also covers the
  // sync and the close that follow.
  ASSERT_FALSE(KeepAttributes(copy.file, original, true));
  ASSERT_FALSE(SyncFile(copy.file));
  std::fclose(copy.file);
  FileInfo kept;
  ASSERT_FALSE(InspectFile(copy.path, kept));
  // The original time was itself read back from the file system, so it already has that system's
  // precision and can be compared exactly.
  EXPECT_EQ(kept.modified, original.modified);
  EXPECT_EQ(kept.mode, original.mode);
#ifndef _WIN32
  EXPECT_EQ(kept.mode, 0600u);
  EXPECT_EQ(kept.owner, original.owner);
  EXPECT_EQ(kept.group, original.group);
#endif

  // Without the time: a file written now.
  TemporaryFile fresh;
  ASSERT_FALSE(CreateTemporaryFile(folder.Path(), fresh));
  std::fputs("converted", fresh.file);
  ASSERT_FALSE(KeepAttributes(fresh.file, original, false));
  std::fclose(fresh.file);
  FileInfo written;
  ASSERT_FALSE(InspectFile(fresh.path, written));
  // The 400 days between the two times make coarse file system clocks irrelevant.
  EXPECT_GT(written.modified, original.modified);
  EXPECT_EQ(written.mode, original.mode);
}

TEST(SafeFile, FolderLockHoldsOnceAndIsFreeAgainWhenReleased) {
  test::ScratchFolder folder;
  // The path through sub/.. below needs this folder to exist.
  fs::create_directory(folder / "sub");
  {
    FolderLock first(folder.Path());
    ASSERT_EQ(first.state(), FolderLock::State::Held) << first.error().message();
    // A lock taken twice within one process must be refused as well, and at once: a constructor
    // that waited would hang here, as first is released only at the end of the block.
    FolderLock second(folder.Path());
    EXPECT_EQ(second.state(), FolderLock::State::Busy);
    // The same folder through another path.
    FolderLock third(folder / "sub" / "..");
    // The lock belongs to the folder itself and not to the spelling of its path.
    EXPECT_EQ(third.state(), FolderLock::State::Busy);
    // Another folder is free.
    FolderLock other(folder / "sub");
    // Holding a folder does not hold the folders inside it.
    EXPECT_EQ(other.state(), FolderLock::State::Held);
  }
  // The locks above ended with their block, so this one succeeds only if destruction releases the
  // folder.
  FolderLock again(folder.Path());
  EXPECT_EQ(again.state(), FolderLock::State::Held);
}

TEST(SafeFile, FolderLockLeavesNoFileBehind) {
  test::ScratchFolder folder;
  { FolderLock lock(folder.Path()); }
  // The lock is already destroyed here, and is_empty counts hidden entries too.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
}  // namespace tenkova
