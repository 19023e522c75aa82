// The ledger of conversions itself: its lines read back exactly, damaged
// lines are skipped, it stays within its bound, and several writers at once
// never mix their entries.

#include "batch/Ledger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "common/ContentHash.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Sets fixed values, so entries differ only by file name and a test can tell them apart by it. The
// action, the datum shift flag and the grids keep their defaults; tests that need others change
// the returned copy.
LedgerEntry Sample(const std::string& file) {
  LedgerEntry entry;
  entry.time = "2026-12-20T14:05:33+09:00";
  entry.run = "0123456789abcdef";
  entry.file = PathFromUtf8(file);
  entry.direction = Direction::TokyoToJgd;
  entry.zone = 9;
  entry.digits = 4;
  entry.parameterFile = PathFromUtf8("/data/TKY2JGD.par");
  entry.parameterHash = HashBytes128("par", 3);
  entry.before = {HashBytes128("before", 6), 6};
  // The size is above 4294967295, so a reader that kept only 32 bits of it would fail the
  // comparison.
  entry.after = {HashBytes128("after!", 6), 123456789012ull};
  entry.backup = PathFromUtf8("/data/site.BAK");
  return entry;
}

// Compares field by field, so a field added to the entry needs a line here too, or its loss in
// writing or reading goes unnoticed.
void ExpectSame(const LedgerEntry& a, const LedgerEntry& b) {
  EXPECT_EQ(a.action, b.action);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.run, b.run);
  EXPECT_EQ(a.file, b.file);
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(a.datumShift, b.datumShift);
  EXPECT_EQ(a.zone, b.zone);
  EXPECT_EQ(a.digits, b.digits);
  EXPECT_EQ(a.parameterFile, b.parameterFile);
  EXPECT_EQ(a.parameterHash, b.parameterHash);
  // Ends this helper before the loop could index past the shorter list; the calling test itself
  // goes on.
  ASSERT_EQ(a.grids.size(), b.grids.size());
  for (std::size_t k = 0; k < a.grids.size(); ++k) {
    EXPECT_EQ(a.grids[k].path, b.grids[k].path);
    EXPECT_EQ(a.grids[k].hash, b.grids[k].hash);
  }
  EXPECT_EQ(a.before, b.before);
  EXPECT_EQ(a.after, b.after);
  EXPECT_EQ(a.backup, b.backup);
}

TEST(LedgerLine, EveryFieldReadsBack) {
  std::vector<LedgerEntry> cases;
  cases.push_back(Sample("/data/site.sim"));
  // Japanese names, and bytes that would end a field or a line.
  cases.push_back(Sample("/現場１/測点\tデータ\n\\x.sim"));
  LedgerEntry chain = Sample("/data/a.sim");
  chain.direction = Direction::JgdToTokyo;
  chain.grids = {{PathFromUtf8("/g/touhoku.par"), HashBytes128("g1", 2)},
                 {PathFromUtf8("/g/h.par"), HashBytes128("g2", 2)}};
  cases.push_back(chain);
  LedgerEntry noShift = chain;
  // Copied from the chain entry, so the two grids stay while the parameter file and its hash are
  // emptied: a conversion by grids alone must read back as well.
  noShift.datumShift = false;
  noShift.parameterFile.clear();
  noShift.parameterHash = {};
  cases.push_back(noShift);
  LedgerEntry restore = Sample("/data/b.sim");
  restore.action = LedgerAction::Restore;
  restore.run.clear();
  cases.push_back(restore);
  LedgerEntry deleted = Sample("/data/c.sim");
  deleted.backup.clear();  // the run deleted it
  cases.push_back(deleted);

  for (const LedgerEntry& entry : cases) {
    SCOPED_TRACE(PathToUtf8(entry.file));
    const std::string line = LedgerLine(entry);
    // The ledger holds one entry per line, so a line end inside a path has to be escaped, or the
    // entry would fall into two damaged pieces.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // Declared anew for each entry, so no field can pass by keeping the value of the entry read
    // before.
    LedgerEntry read;
    ASSERT_TRUE(ParseLedgerLine(line, read)) << line;
    ExpectSame(read, entry);
  }
  // A person reads it: the path and the direction stand as they are.
  EXPECT_NE(LedgerLine(cases[0]).find("file=/data/site.sim\tdirection=tokyo-to-jgd2000\tzone=9\tdigits=4"),
            std::string::npos);
}

TEST(LedgerLine, ADamagedLineIsRefused) {
  const std::string line = LedgerLine(Sample("/data/site.sim"));
  LedgerEntry read;
  // A write cut short anywhere.
  for (std::size_t n = 0; n < line.size(); ++n) EXPECT_FALSE(ParseLedgerLine(line.substr(0, n), read)) << n;
  // One digit or one letter changed anywhere.
  for (std::size_t n = 0; n < line.size(); ++n) {
    std::string changed = line;
    // A '7' becomes '8' and anything else becomes '7', so the byte differs at every position,
    // tabs, key names and the check's own digits included.
    changed[n] = changed[n] == '7' ? '8' : '7';
    EXPECT_FALSE(ParseLedgerLine(changed, read)) << n;
  }
  EXPECT_FALSE(ParseLedgerLine("", read));
  EXPECT_FALSE(ParseLedgerLine("garbage\tcheck=0000000000000000", read));
}

TEST(Ledger, AppendsAndSkipsWhatDoesNotReadBack) {
  TempFolder folder;
  // Neither folder exists yet: reading must cope with that, and the first append has to create
  // both.
  Ledger ledger(folder / "state" / "tenkova");
  EXPECT_TRUE(ledger.Read().entries.empty());
  EXPECT_FALSE(ledger.Read().error);  // no file yet is no error
  // Append returns an error, so false means the entry was written.
  ASSERT_FALSE(ledger.Append(Sample("/data/1.sim")));
  ASSERT_FALSE(ledger.Append(Sample("/data/2.sim")));
  // A write that never ended (a power cut), and a line somebody mangled.
  const std::string half = LedgerLine(Sample("/data/torn.sim")).substr(0, 40);
  std::string bytes = ReadBytes(ledger.File());
  EXPECT_EQ(bytes.rfind(kLedgerHeader, 0), 0u);
  // The mangled line has its line end but the 40 bytes of the torn one do not, so the next append
  // starts in the middle of a line.
  WriteBytes(ledger.File(), bytes + "not an entry\n" + half);
  ASSERT_FALSE(ledger.Append(Sample("/data/3.sim")));

  const LedgerContents contents = ledger.Read();
  EXPECT_FALSE(contents.error);
  ASSERT_EQ(contents.entries.size(), 3u);
  EXPECT_EQ(contents.entries[0].file, PathFromUtf8("/data/1.sim"));
  EXPECT_EQ(contents.entries[2].file, PathFromUtf8("/data/3.sim"));
  // One is "not an entry", the other the torn half, which counts as a line of its own once the
  // append has ended it.
  EXPECT_EQ(contents.skippedLines, 2);
  // The torn line did not swallow the entry after it.
  EXPECT_NE(ReadBytes(ledger.File()).find(half + "\n"), std::string::npos);
}

TEST(Ledger, AnEntryWithoutTimeGetsTheTimeOfItsAppend) {
  TempFolder folder;
  Ledger ledger(folder.path());
  LedgerEntry entry = Sample("/data/1.sim");
  entry.time.clear();
  ASSERT_FALSE(ledger.Append(entry));
  const std::string time = ledger.Read().entries.at(0).time;
  // "2026-12-20T14:05:33+09:00"
  ASSERT_EQ(time.size(), 25u) << time;
  // The date takes 10 characters, 'T' one and the time of day 8, so the offset's sign stands at
  // index 19 and its six characters make 25 in all.
  EXPECT_EQ(time[10], 'T');
  EXPECT_TRUE(time[19] == '+' || time[19] == '-') << time;
}

TEST(Ledger, StaysWithinItsBoundAndKeepsTheNewest) {
  TempFolder folder;
  Ledger::Limits limits;
  limits.maxBytes = 8192;
  limits.keepBytes = 4096;
  Ledger ledger(folder.path(), limits);
  // The added 1 is the line end, which LedgerLine leaves out. The names all have three digits, so
  // this one size serves for every entry.
  const std::size_t lineSize = LedgerLine(Sample("/data/000.sim")).size() + 1;
  for (int k = 0; k < 300; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/data/%03d.sim", k);
    ASSERT_FALSE(ledger.Append(Sample(name)));
    // Checked after each append, not just at the end, because the file grows and is cut back
    // repeatedly; it may exceed the limit by one line at most.
    ASSERT_LE(fs::file_size(ledger.File()), limits.maxBytes + lineSize) << k;
  }
  const LedgerContents contents = ledger.Read();
  EXPECT_EQ(contents.skippedLines, 0);
  // If a line took 400 bytes, 4096 / 400 - 1 would ask for at least 9 entries. The 1 taken off
  // leaves room for the header and a partly fitting line.
  ASSERT_GE(contents.entries.size(), limits.keepBytes / lineSize - 1);
  // Fewer than were appended proves that old entries were really dropped.
  ASSERT_LT(contents.entries.size(), 300u);
  // The newest ones, in order, without a gap.
  const std::size_t first = 300 - contents.entries.size();
  // With 12 entries left, for instance, the first must be number 288 and the last 299.
  for (std::size_t k = 0; k < contents.entries.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/data/%03zu.sim", first + k);
    EXPECT_EQ(contents.entries[k].file, PathFromUtf8(name));
  }
  EXPECT_EQ(ReadBytes(ledger.File()).rfind(kLedgerHeader, 0), 0u);
}

// Several threads, through one ledger object and through objects of their
// own (as a second process would), each adding entries at once.
TEST(Ledger, WritersAtOnceNeverMixTheirEntries) {
  TempFolder folder;
  Ledger shared(folder.path());
  constexpr int kThreads = 6;
  constexpr int kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes it while threads run; the
    // rest is captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      Ledger own(folder.path());
      // Even threads share one object and odd ones use their own, so both locking within an object
      // and locking between objects on the same file are exercised.
      Ledger& ledger = t % 2 == 0 ? shared : own;
      for (int k = 0; k < kEach; ++k) {
        EXPECT_FALSE(ledger.Append(Sample("/data/" + std::to_string(t) + "-" + std::to_string(k) + ".sim")));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const LedgerContents contents = shared.Read();
  EXPECT_EQ(contents.skippedLines, 0);
  EXPECT_EQ(contents.entries.size(), static_cast<std::size_t>(kThreads * kEach));
  // Each writer's entries in its own order.
  std::vector<int> next(kThreads, 0);
  for (const LedgerEntry& entry : contents.entries) {
    const std::string name = PathToUtf8(entry.file.filename());
    const int t = std::stoi(name.substr(0, name.find('-')));
    // For "3-17.sim" the writer is 3 and the number 17, as stoi stops at the dot. The counter
    // rises after each comparison, so a lost, repeated or swapped entry shows up.
    EXPECT_EQ(std::stoi(name.substr(name.find('-') + 1)), next[t]++);
  }
}

TEST(Ledger, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
  TempFolder folder;
  WriteBytes(folder / "file", "x");
  // A regular file stands where a parent folder is needed, so the folder cannot be created,
  // whatever the user's rights.
  Ledger ledger(folder / "file" / "tenkova");
  EXPECT_TRUE(ledger.Read().error);
  EXPECT_TRUE(ledger.Append(Sample("/data/1.sim")));
}

TEST(LedgerLookup, TheLatestOutputAndTheRunsEntries) {
  LedgerContents contents;
  LedgerEntry first = Sample("/data/a.sim");
  first.run = "1111111111111111";
  LedgerEntry second = Sample("/data/b.sim");
  second.run = "2222222222222222";
  second.after = {HashBytes128("other", 5), 5};
  LedgerEntry third = Sample("/data/c.sim");  // the same output as first's
  third.run = "2222222222222222";
  LedgerEntry restore = Sample("/data/a.sim");
  restore.action = LedgerAction::Restore;
  restore.run.clear();
  // Oldest first, as appends leave them. The restore comes last and has the same output digest and
  // an empty run, so a lookup that ignored the action would pick it.
  contents.entries = {first, second, third, restore};

  const LedgerEntry* found = LatestOutput(contents, first.after);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->file, third.file);  // the latest conversion, never a restore
  EXPECT_EQ(LatestOutput(contents, ContentDigest{HashBytes128("none", 4), 4}), nullptr);
  EXPECT_EQ(NewestRun(contents), "2222222222222222");
  const std::vector<LedgerEntry> run = RunEntries(contents, NewestRun(contents));
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].file, second.file);
  EXPECT_EQ(run[1].file, third.file);
  // An empty run id matches nothing, although the restore entry's own run is empty.
  EXPECT_TRUE(RunEntries(contents, "").empty());
  EXPECT_NE(NewRunId(), NewRunId());
  EXPECT_EQ(NewRunId().size(), 16u);
}

}  // namespace
}  // namespace tenkova
