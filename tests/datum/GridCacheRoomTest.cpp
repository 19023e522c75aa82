#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "datum/GridCacheRoom.h"
#include "tests/datum/TestGrid.h"

namespace tenkova {
namespace {

using test::TempFolder;
using std::chrono::hours;

// A file of size bytes whose last use was age ago.
void MakeFile(const std::filesystem::path& path, std::size_t size, std::filesystem::file_time_type::duration age) {
  test::WriteText(path, std::string(size, 'x'));
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

constexpr char kKept[] = "grid-000000000000000a.bin";      // the one just written: used longest ago here
constexpr char kOldest[] = "grid-00000000000000b1.bin";    // of the others, used longest ago
constexpr char kOlder[] = "grid-00000000000000b2.bin";
constexpr char kNewest[] = "grid-00000000000000b3.bin";
constexpr char kStaleTemporary[] = "grid-00000000000000b4.bin.0123456789abcdef.tmp";
constexpr char kFreshTemporary[] = "grid-00000000000000b5.bin.fedcba9876543210.tmp";

// Four caches of 100 bytes; the one kept is the least recently used of all.
// Of the others, the least recently used go first until the rest fit; what
// is not a cache file (other names, a folder, a writer's temporary file of
// the last day) is never touched, whatever the room.
TEST(GridCacheRoom, TheLeastRecentlyUsedGoFirstUntilTheRestFitAndNothingElseIsTouched) {
  const std::set<std::string> others = {
      "notes.txt", "grid-0123.bin", "grid-0123456789ABCDEF.bin", "grid-0123456789abcdef.bin.bak",
      "qt-windows-6.4.2", "grid-00000000000000c1.bin" /* a folder */, kFreshTemporary};
  struct Case {
    std::uintmax_t room;
    std::set<std::string> caches;  // the cache files left
  };
  const Case cases[] = {
      {400, {kKept, kOldest, kOlder, kNewest}},
      {399, {kKept, kOlder, kNewest}},
      {250, {kKept, kNewest}},
      {200, {kKept, kNewest}},
      {0, {kKept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    TempFolder folder;
    const auto& f = folder.path();
    MakeFile(f / kKept, 100, hours(5));
    MakeFile(f / kOldest, 100, hours(4));
    MakeFile(f / kOlder, 100, hours(3));
    MakeFile(f / kNewest, 100, hours(2));
    MakeFile(f / kStaleTemporary, 1000, hours(25));
    MakeFile(f / kFreshTemporary, 1000, hours(23));
    for (const char* name : {"notes.txt", "grid-0123.bin", "grid-0123456789ABCDEF.bin", "grid-0123456789abcdef.bin.bak"}) {
      MakeFile(f / name, 1000, hours(48));
    }
    std::filesystem::create_directories(f / "qt-windows-6.4.2");
    std::filesystem::create_directories(f / "grid-00000000000000c1.bin");

    TrimGridCache(f, c.room, f / kKept);

    std::set<std::string> expected = others;
    expected.insert(c.caches.begin(), c.caches.end());
    EXPECT_EQ(Names(f), expected);
  }
}

#ifndef _WIN32
// A link under a cache file's name is not a cache file: neither it nor what
// it leads to is removed, nor counted.
TEST(GridCacheRoom, ALinkUnderACacheNameIsLeftWithWhatItLeadsTo) {
  TempFolder folder;
  const auto& f = folder.path();
  const auto outside = f / "outside";
  std::filesystem::create_directories(outside);
  const auto cache = f / "cache";
  std::filesystem::create_directories(cache);
  MakeFile(outside / "survey.sim", 1000, hours(48));
  std::filesystem::create_symlink(outside / "survey.sim", cache / "grid-00000000000000d1.bin");
  MakeFile(cache / kKept, 100, hours(1));
  MakeFile(cache / kOldest, 100, hours(2));

  TrimGridCache(cache, 150, cache / kKept);

  EXPECT_EQ(Names(cache), (std::set<std::string>{"grid-00000000000000d1.bin", kKept}));
  EXPECT_EQ(std::filesystem::file_size(outside / "survey.sim"), 1000u);
}
#endif

TEST(GridCacheRoom, AFolderThatCannotBeReadIsLeftAsItIs) {
  TempFolder folder;
  TrimGridCache(folder.path() / "missing", 0, folder.path() / "missing" / kKept);
  test::WriteText(folder.path() / "a-file", "x");
  TrimGridCache(folder.path() / "a-file", 0, folder.path() / kKept);
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"a-file"}));
}

TEST(GridCacheRoom, CacheNames) {
  EXPECT_TRUE(IsGridCacheName("grid-0123456789abcdef.bin"));
  for (const char* name : {"grid-0123456789abcde.bin", "grid-0123456789abcdef0.bin", "grid-0123456789ABCDEF.bin",
                           "grid-0123456789abcdeg.bin", "grid-0123456789abcdef.bin.tmp", "Grid-0123456789abcdef.bin",
                           "grid-0123456789abcdef.BIN", ""}) {
    EXPECT_FALSE(IsGridCacheName(name)) << name;
  }
}

}  // namespace
}  // namespace tenkova
