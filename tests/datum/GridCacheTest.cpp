#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/CachePlatform.h"
#include "datum/CalcMain.h"
#include "datum/GridCache.h"
#include "datum/LoadParameterFile.h"
#include "tests/datum/TestGrid.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::TempFolder;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A grid with everything the index holds: meshes in blocks, a shuffled row
// order, a duplicated code, and codes that are not laid out as meshes (they
// go into the hash table).
std::vector<test::GridRecord> MixedGrid() {
  std::vector<test::GridRecord> records = test::MakeGrid(35.9, 36.1, 139.7, 140.0, test::SmoothField);
  std::mt19937 random(3);
  std::shuffle(records.begin(), records.end(), random);
  records.push_back({records[5].code, 1.25, -2.5});  // a duplicate, found after the first
  records.push_back({12345, 3, 4});                   // fewer than eight digits
  records.push_back({53398597, 5, 6});                // second-order digit 8
  return records;
}

// Every row, and the row FindRow gives for each code from several rows.
void ExpectSameTable(const GridParameterTable& a, const GridParameterTable& b) {
  ASSERT_EQ(a.RowCount(), b.RowCount());
  for (std::int32_t row = 0; row < a.RowCount(); ++row) {
    ASSERT_EQ(a.MeshCode(row), b.MeshCode(row));
    ASSERT_EQ(a.dB(row), b.dB(row));
    ASSERT_EQ(a.dL(row), b.dL(row));
  }
  for (std::int32_t row = 0; row < a.RowCount(); ++row) {
    const std::int32_t code = a.MeshCode(row);
    for (const std::int32_t from : {0, row, a.RowCount() - 1}) {
      for (const std::int32_t probe : {code, code + 1, code + 10}) {
        ASSERT_EQ(a.FindRow(probe, from), b.FindRow(probe, from)) << probe << " from " << from;
      }
    }
  }
  EXPECT_EQ(a.FindRow(99999999, 0), b.FindRow(99999999, 0));
}

class GridCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    par_ = folder_.path() / "grid.par";
    cache_ = folder_.path() / "cache";
    test::WriteParameterFile(par_, MixedGrid());
  }
  std::filesystem::path CacheFile() const { return GridCacheFile(cache_, par_); }

  TempFolder folder_;
  std::filesystem::path par_;
  std::filesystem::path cache_;
};

TEST_F(GridCacheTest, SecondLoadComesFromTheCacheWithTheSameGrid) {
  const ParameterFileLoad text = ReadParameterFile(par_);
  ASSERT_TRUE(text.table) << text.message;
  const ParameterFileLoad first = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(first.table) << first.message;
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(std::filesystem::exists(CacheFile()));
  const ParameterFileLoad second = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(second.table);
  EXPECT_TRUE(second.fromCache);
  ExpectSameTable(*text.table, *second.table);
  // Nothing is left beside the cache file (the temporary file was renamed).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_), std::filesystem::directory_iterator()), 1);
}

// The engine gives the same results, slot texts included, with and without
// the cache, in both directions (grid, fallback and failure points alike).
TEST_F(GridCacheTest, ConversionsIdenticalWithAndWithoutTheCache) {
  test::RecordingSink sinkText, sinkCache;
  CalcMain withText(sinkText), withCache(sinkCache);
  withCache.UseGridCache(cache_);
  ASSERT_TRUE(withText.LoadParameterFile(par_).ok);
  ASSERT_TRUE(withCache.LoadParameterFile(par_).ok);   // writes the cache
  const LoadResult cached = withCache.LoadParameterFile(par_);
  ASSERT_TRUE(cached.ok);
  ASSERT_TRUE(cached.fromCache);
  withText.SetZoneNumber(9);
  withCache.SetZoneNumber(9);
  int grid = 0;
  for (double x = -15000; x <= 15000; x += 1237.5) {
    for (double y = -20000; y <= 20000; y += 1411.25) {
      for (const bool forward : {true, false}) {
        const ConvertedPoint a = forward ? withText.ConvertTokyoToJgd(x, y) : withText.ConvertJgdToTokyo(x, y);
        const ConvertedPoint b = forward ? withCache.ConvertTokyoToJgd(x, y) : withCache.ConvertJgdToTokyo(x, y);
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.method, b.method);
        ASSERT_EQ(withText.Slots().LatJgd, withCache.Slots().LatJgd);
        ASSERT_EQ(withText.Slots().LonTokyo, withCache.Slots().LonTokyo);
        grid += a.method == ConversionMethod::Grid;
      }
    }
  }
  EXPECT_GT(grid, 100);
  EXPECT_EQ(sinkText.messages.size(), sinkCache.messages.size());
}

TEST_F(GridCacheTest, RebuiltWhenTheParameterFileChanges) {
  ASSERT_TRUE(LoadParameterFileCached(par_, cache_).table);
  // The same size and the same modification time, one value changed: the
  // change time (and on Windows the entry's change time) tells.
  const auto modified = std::filesystem::last_write_time(par_);
  std::string text = ReadAll(par_);
  // The first decimal of the first record's dB (a change that keeps the
  // correction plausible).
  const std::size_t at = text.find('.', text.find("\r\n", text.find("\r\n") + 2) + 2) + 1;
  ASSERT_TRUE(text[at] >= '0' && text[at] <= '9');
  const float before = ReadParameterFile(par_).table->dB(0);
  text[at] = static_cast<char>(text[at] == '9' ? '8' : text[at] + 1);
  test::WriteText(par_, text);
  std::filesystem::last_write_time(par_, modified);
  const ParameterFileLoad changed = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(changed.table) << changed.message;
  EXPECT_FALSE(changed.fromCache);
  EXPECT_NE(changed.table->dB(0), before);
  const ParameterFileLoad again = LoadParameterFileCached(par_, cache_);
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.table->dB(0), changed.table->dB(0));

  // Another file put in its place by a rename.
  const auto other = folder_.path() / "other.par";
  test::WriteParameterFile(other, {{53394597, 1.5, 2.5}});
  std::filesystem::rename(other, par_);
  const ParameterFileLoad replaced = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(replaced.table);
  EXPECT_FALSE(replaced.fromCache);
  EXPECT_EQ(replaced.table->RowCount(), 1);
}

// A cache file that is damaged in any way, or is not this file's, is passed
// over: the text is read, the result is the text's, and the cache is
// written anew.
TEST_F(GridCacheTest, DamagedOrForeignCacheIsNeverUsed) {
  const ParameterFileLoad text = ReadParameterFile(par_);
  ASSERT_TRUE(LoadParameterFileCached(par_, cache_).table);
  const std::string good = ReadAll(CacheFile());
  ASSERT_GT(good.size(), 4096u);

  // The cache of another parameter file, under this file's name.
  const auto otherPar = folder_.path() / "other.par";
  test::WriteParameterFile(otherPar, test::MakeGrid(35.9, 36.1, 139.7, 140.0, test::SmoothField));
  ASSERT_TRUE(LoadParameterFileCached(otherPar, cache_).table);
  const std::string foreign = ReadAll(GridCacheFile(cache_, otherPar));

  struct Damage {
    std::string name;
    std::function<std::string(std::string)> apply;
  };
  const auto flip = [](std::size_t at) {
    return [at](std::string s) {
      s[at] = static_cast<char>(s[at] ^ 0x10);
      return s;
    };
  };
  std::mt19937 random(11);
  std::string noise(good.size(), '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::vector<Damage> damages = {
      {"empty", [](std::string) { return std::string(); }},
      {"header only", [](std::string s) { return s.substr(0, 200); }},
      {"half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"last byte missing", [](std::string s) { return s.substr(0, s.size() - 1); }},
      {"a byte more", [](std::string s) { return s + '\0'; }},
      {"magic", flip(0)},
      {"format version", flip(8)},
      {"recorded file size", flip(16)},
      {"recorded content hash", flip(56)},
      {"recorded program", flip(88)},
      {"a section count", flip(120)},
      {"header hash", flip(199)},
      {"first row", flip(200)},
      {"middle of the index", flip(good.size() / 2)},
      {"last byte", flip(good.size() - 1)},
      {"noise of the same size", [&](std::string) { return noise; }},
      {"text", [](std::string) { return std::string("JGD2000-TokyoDatum\r\n53394597 1 2\r\n"); }},
      {"another parameter file's cache", [&](std::string) { return foreign; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    test::WriteText(CacheFile(), damage.apply(good));
    const ParameterFileLoad load = LoadParameterFileCached(par_, cache_);
    ASSERT_TRUE(load.table) << load.message;
    EXPECT_FALSE(load.fromCache);
    ExpectSameTable(*text.table, *load.table);
    EXPECT_EQ(ReadAll(CacheFile()).size(), good.size());  // written anew
    EXPECT_TRUE(LoadParameterFileCached(par_, cache_).fromCache);
  }
}

// A cache whose recorded content is not the file's, for a file that may
// have changed within a tick of its clock, is refused: its content is
// hashed again. So is one made by another program file.
TEST_F(GridCacheTest, UnsettledFileHasItsContentCheckedAtEveryUse) {
  const std::optional<FileIdentity> identity = IdentifyFile(par_);
  ASSERT_TRUE(identity);
  const ParameterFileLoad text = ReadParameterFile(par_);
  const std::optional<FileIdentity> program = ProgramIdentity();
  ASSERT_TRUE(program);
  GridCacheKey key{*identity, text.contentHash, true, *program};
  ASSERT_TRUE(WriteGridCache(CacheFile(), *text.table, key));
  GridCacheKey made;
  EXPECT_TRUE(ReadGridCache(CacheFile(), par_, *identity, &made));
  EXPECT_TRUE(made.verifyContent);
  key.contentHash.low ^= 1;
  ASSERT_TRUE(WriteGridCache(CacheFile(), *text.table, key));
  EXPECT_FALSE(ReadGridCache(CacheFile(), par_, *identity));
  // Made by another program (another build, another version): refused.
  key.contentHash.low ^= 1;
  ASSERT_TRUE(ReadGridCache(CacheFile(), par_, *identity) == nullptr);
  ASSERT_TRUE(WriteGridCache(CacheFile(), *text.table, key));
  ASSERT_TRUE(ReadGridCache(CacheFile(), par_, *identity));
  key.program.modified += 1;
  ASSERT_TRUE(WriteGridCache(CacheFile(), *text.table, key));
  EXPECT_FALSE(ReadGridCache(CacheFile(), par_, *identity));
  // A file just written is such a file: its cache says so.
  ASSERT_TRUE(LoadParameterFileCached(par_, cache_).table);
  ASSERT_TRUE(ReadGridCache(CacheFile(), par_, *identity, &made));
  EXPECT_TRUE(made.verifyContent);
}

// Once the file has settled, the next load reads the text once more and
// writes the cache without the content check.
TEST_F(GridCacheTest, SettledFileGetsACacheWithoutTheContentCheck) {
  ASSERT_TRUE(LoadParameterFileCached(par_, cache_).table);
  const std::optional<FileIdentity> identity = IdentifyFile(par_);
  ASSERT_TRUE(identity);
  GridCacheKey made;
  ASSERT_TRUE(ReadGridCache(CacheFile(), par_, *identity, &made));
  ASSERT_TRUE(made.verifyContent);
  const std::int64_t later = FileClockNow() + kSettleTime + 1000000000;
  const ParameterFileLoad settled = LoadParameterFileCached(par_, cache_, later);
  ASSERT_TRUE(settled.table);
  EXPECT_FALSE(settled.fromCache);
  ASSERT_TRUE(ReadGridCache(CacheFile(), par_, *identity, &made));
  EXPECT_FALSE(made.verifyContent);
  EXPECT_EQ(made.contentHash, ReadParameterFile(par_).contentHash);
  const ParameterFileLoad after = LoadParameterFileCached(par_, cache_, later);
  EXPECT_TRUE(after.fromCache);
  ExpectSameTable(*settled.table, *after.table);
}

// A load from a cache marks it used; a cache written trims the others to the
// room, the least recently used first: here the one written second, since
// the first was used after it.
TEST_F(GridCacheTest, AWrittenCacheTrimsTheOthersAndTheOneUsedLastStays) {
  const auto second = folder_.path() / "second.par";
  const auto third = folder_.path() / "third.par";
  test::WriteParameterFile(second, MixedGrid());
  test::WriteParameterFile(third, MixedGrid());
  const auto setAge = [](const std::filesystem::path& file, std::chrono::hours age) {
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
  };

  ASSERT_TRUE(LoadParameterFileCached(par_, cache_).table);
  setAge(CacheFile(), std::chrono::hours(2));
  ASSERT_TRUE(LoadParameterFileCached(second, cache_).table);
  setAge(GridCacheFile(cache_, second), std::chrono::hours(1));
  const ParameterFileLoad again = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(again.fromCache);
  EXPECT_GT(std::filesystem::last_write_time(CacheFile()),
            std::filesystem::last_write_time(GridCacheFile(cache_, second)));

  // Room for two caches of this grid: the third's written, one must go.
  const std::uintmax_t size = std::filesystem::file_size(CacheFile());
  const ParameterFileLoad thirdLoad = LoadParameterFileCached(third, cache_, std::nullopt, 2 * size);
  ASSERT_TRUE(thirdLoad.table);
  EXPECT_FALSE(thirdLoad.fromCache);
  EXPECT_TRUE(std::filesystem::exists(CacheFile()));
  EXPECT_FALSE(std::filesystem::exists(GridCacheFile(cache_, second)));
  EXPECT_TRUE(std::filesystem::exists(GridCacheFile(cache_, third)));
  EXPECT_TRUE(LoadParameterFileCached(par_, cache_).fromCache);
  // With the default room, nothing goes.
  ASSERT_TRUE(LoadParameterFileCached(second, cache_).table);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_), std::filesystem::directory_iterator()), 3);
}

// A cache folder that cannot be made or written never stops a load.
TEST_F(GridCacheTest, UnusableCacheFolderNeverStopsALoad) {
  const auto notAFolder = folder_.path() / "a-file";
  test::WriteText(notAFolder, "x");
  for (const auto& folder : {notAFolder, notAFolder / "below"}) {
    SCOPED_TRACE(folder.string());
    test::RecordingSink sink;
    CalcMain engine(sink);
    engine.UseGridCache(folder);
    const LoadResult load = engine.LoadParameterFile(par_);
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_FALSE(load.fromCache);
    EXPECT_TRUE(engine.LoadParameterFile(par_).ok);
  }
  // A refused file stays refused, and leaves no cache.
  const auto bad = folder_.path() / "bad.par";
  test::WriteText(bad, "h1\r\nh2\r\n53394597 x 2\r\n");
  const ParameterFileLoad refused = LoadParameterFileCached(bad, cache_);
  EXPECT_FALSE(refused.table);
  EXPECT_NE(refused.message.find("3行目"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(GridCacheFile(cache_, bad)));
}

#ifndef _WIN32
// Something other than a regular file under the cache's name: never read
// (a FIFO would hold the run), replaced by a cache.
TEST_F(GridCacheTest, FifoUnderTheCacheNameDoesNotHoldTheLoad) {
  std::filesystem::create_directories(cache_);
  ASSERT_EQ(::mkfifo(CacheFile().c_str(), 0600), 0);
  const ParameterFileLoad load = LoadParameterFileCached(par_, cache_);
  ASSERT_TRUE(load.table);
  EXPECT_FALSE(load.fromCache);
  EXPECT_TRUE(LoadParameterFileCached(par_, cache_).fromCache);
}
#endif

// An image is taken only when its parts fit together, so that no lookup can
// reach outside it; the block entries are checked by the lookup itself.
TEST(GridParameterTableImage, InconsistentImagesAreRefused) {
  const GridParameterTable table = test::MakeTable(MixedGrid());
  const GridParameterTable::Image good = table.View();
  ASSERT_TRUE(GridParameterTable::FromImage(good, nullptr));
  ASSERT_FALSE(good.duplicates.empty());

  std::vector<std::int32_t> blockOf(good.blockOf.begin(), good.blockOf.end());
  std::vector<GridParameterTable::Entry> slots(good.hashSlots.begin(), good.hashSlots.end());
  std::vector<GridParameterTable::Entry> duplicates(good.duplicates.begin(), good.duplicates.end());
  std::vector<std::int32_t> meshRows(good.meshRows.begin(), good.meshRows.end());
  struct Case {
    const char* name;
    std::function<void(GridParameterTable::Image&)> damage;
  } cases[] = {
      {"values shorter than the codes", [&](auto& i) { i.values = i.values.first(i.values.size() - 1); }},
      {"block number past the blocks", [&](auto& i) {
         blockOf[5339] = static_cast<std::int32_t>(i.meshRows.size() / 6400);
         i.blockOf = blockOf;
       }},
      {"index blocks cut short", [&](auto& i) { i.meshRows = i.meshRows.first(i.meshRows.size() - 1); }},
      {"hash table not a power of two", [&](auto& i) { i.hashSlots = i.hashSlots.first(i.hashSlots.size() - 1); }},
      {"hash shift for another size", [&](auto& i) { i.shift += 1; }},
      {"hash table without an empty slot", [&](auto& i) {
         for (auto& s : slots) s = GridParameterTable::Entry{12345, 0};
         i.hashSlots = slots;
       }},
      {"duplicate past the rows", [&](auto& i) {
         duplicates[0].row = static_cast<std::int32_t>(i.meshCode.size());
         i.duplicates = duplicates;
       }},
      {"duplicates out of order", [&](auto& i) {
         std::reverse(duplicates.begin(), duplicates.end());
         i.duplicates = duplicates;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    blockOf.assign(good.blockOf.begin(), good.blockOf.end());
    slots.assign(good.hashSlots.begin(), good.hashSlots.end());
    duplicates.assign(good.duplicates.begin(), good.duplicates.end());
    GridParameterTable::Image image = good;
    c.damage(image);
    EXPECT_FALSE(GridParameterTable::FromImage(image, nullptr));
  }

  // Block entries past the rows or the duplicates: taken, but never
  // followed.
  const std::int32_t code = table.MeshCode(0);
  const auto entry = std::find(meshRows.begin(), meshRows.end(), 0);
  ASSERT_NE(entry, meshRows.end());
  *entry = table.RowCount();
  GridParameterTable::Image image = good;
  image.meshRows = meshRows;
  auto damaged = GridParameterTable::FromImage(image, nullptr);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->FindRow(code, 0), -1);
  *entry = -static_cast<std::int32_t>(good.duplicates.size()) - 1;
  damaged = GridParameterTable::FromImage(image, nullptr);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->FindRow(code, 0), -1);
}

}  // namespace
}  // namespace tenkova
