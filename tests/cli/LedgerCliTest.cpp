// tenkova-cli with the ledger of conversions: a second convert skips what
// it converted (--again converts it anyway), restore puts files back or
// says why not, history lists what was done, two programs at once leave a
// whole ledger, and a ledger that cannot be used never stops a conversion.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/Ledger.h"
#include "common/CachePlatform.h"
#include "common/ContentHash.h"
#include "common/Platform.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/TestEngine.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::test {
namespace {

namespace fs = std::filesystem;

// The tests run whole commands one after another against the same ledger folder, so that a later
// convert, restore or history has to rely on what an earlier one recorded. Converting shifts the
// coordinates, so a second conversion changes the bytes again; comparing the file with its earlier
// content therefore tells a skipped run from a repeated one. Where the output is not enough, a
// test opens the folder with Ledger and checks the entries themselves. This text, with two
// coordinate records, is the usual input.
const std::string kSima = "G00,01,ledger,\r\nA01,1,P1,300.000,0.000,\r\nA01,2,P2,350.500,200.250,\r\n";

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// GoogleTest builds a new fixture for each test, so each starts with its own scratch folder and
// its own ledger.
class LedgerCliTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return PathToUtf8(scratch / name); }
  // The extra options go before the target, which stays last. Without a --direction among them,
  // the run converts from Tokyo to JGD.
  std::vector<std::string> Convert(const std::string& target, std::vector<std::string> more = {}) const {
    std::vector<std::string> arguments = {"convert", "--par", SmallGrid(), "--zone", "9", "--ledger", ledger};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(target);
    return arguments;
  }
  CliResult Run(const std::vector<std::string>& arguments) const { return RunCli(arguments, scratch.Path()); }

  ScratchFolder scratch;
  // Kept apart from scratch, so that checks on the data folders do not meet the ledger's own
  // files.
  ScratchFolder state;
  // Must stay below state: members are initialized in the order of declaration, and this one reads
  // the path of state.
  std::string ledger = PathToUtf8(state.Path());
};

TEST_F(LedgerCliTest, ASecondConvertSkipsTheFileAndAgainConvertsIt) {
  const std::string sim = Path("site.sim");
  WriteBytes(sim, kSima);
  ASSERT_EQ(Run(Convert(sim)).status, 0);
  const std::string once = ReadBytes(sim);
  // If the first run changed nothing, the comparisons with "once" below would prove nothing, so
  // the test stops here.
  ASSERT_NE(once, kSima);

  const CliResult second = Run(Convert(sim));
  EXPECT_EQ(second.status, 0) << second.err;  // the file is converted: by the first run
  EXPECT_EQ(ReadBytes(sim), once);
  // The notice is checked in two pieces; what stands between the file name and the second piece is
  // left open.
  EXPECT_NE(second.err.find(sim + " は "), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(
                " に 日本測地系→世界測地系（第Ⅸ系）に変換済みです。変換しませんでした (もう一度変換するには --again)"),
            std::string::npos)
      << second.err;
  EXPECT_NE(second.out.find(sim + " は変換済みのため、変換しませんでした"), std::string::npos) << second.out;
  // A second conversion would have moved the first backup to this name, as the --again run below
  // does.
  EXPECT_FALSE(fs::exists(scratch / "site.BAK.1"));

  const CliResult again = Run(Convert(sim, {"--again"}));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(ReadBytes(sim), once);
  // The newest backup has the plain name and holds the input of the second run. The older one
  // moves to .BAK.1, so the untouched original is still there after two conversions.
  EXPECT_EQ(ReadBytes(scratch / "site.BAK"), once);
  EXPECT_EQ(ReadBytes(scratch / "site.BAK.1"), kSima);
  EXPECT_NE(again.err.find("以前にも変換したﾌｧｲﾙを変換しました"), std::string::npos) << again.err;

  // Converting back is not guarded.
  const std::string twice = ReadBytes(sim);
  const CliResult back = Run(Convert(sim, {"--direction", "jgd2000-to-tokyo"}));
  EXPECT_EQ(back.status, 0) << back.err;
  // Status 0 alone would not do, because a skipped file gives 0 as well; the missing notice and
  // the changed bytes show that the file was converted.
  EXPECT_EQ(back.err.find("変換しませんでした"), std::string::npos) << back.err;
  EXPECT_NE(ReadBytes(sim), twice);
}

TEST_F(LedgerCliTest, AFolderRunAgainConvertsOnlyTheNewFiles) {
  const fs::path folder = scratch / "site";
  fs::create_directories(folder);
  WriteBytes(folder / "a.sim", kSima);
  ASSERT_EQ(Run(Convert(PathToUtf8(folder))).status, 0);
  // The new file arrives after the first run, so the second run finds one file with an entry and
  // one without.
  WriteBytes(folder / "b.sim", kSima + "A01,3,P3,250.000,-300.000,\r\n");
  const CliResult r = Run(Convert(PathToUtf8(folder)));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 本のﾌｧｲﾙを変換しました (1 本は変換済みのため変換しませんでした)"), std::string::npos)
      << r.out;
  // One notice for a.sim and none for b.sim.
  EXPECT_EQ(Count(r.err, "変換しませんでした (もう一度変換するには --again)"), 1u) << r.err;
  EXPECT_TRUE(fs::exists(folder / "b.BAK"));
  EXPECT_FALSE(fs::exists(folder / "a.BAK.1"));
}

TEST_F(LedgerCliTest, RestorePutsBackOrSaysWhyNot) {
  const std::string sim = Path("site.sim");
  const std::string other = Path("other.sim");
  WriteBytes(sim, kSima);
  WriteBytes(other, kSima);
  ASSERT_EQ(Run(Convert(sim)).status, 0);
  // Same bytes as site.sim under another name, and still converted: the restore below finds
  // other.sim in the newest run.
  ASSERT_EQ(Run(Convert(other)).status, 0);

  // The newest run: other.sim only.
  const CliResult last = Run({"restore", "--last-run", "--ledger", ledger});
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(ReadBytes(other), kSima);
  // The earlier run stays converted; a restore that went back over all runs would change this file
  // too.
  EXPECT_NE(ReadBytes(sim), kSima);
  EXPECT_NE(last.out.find("1 本のﾌｧｲﾙを変換前の内容に戻しました"), std::string::npos) << last.out;

  // An edited file is refused, named, and left as it is.
  const std::string edited = ReadBytes(sim) + "A01,9,P9,1.000,1.000,\r\n";
  WriteBytes(sim, edited);
  const CliResult refused = Run({"restore", "--ledger", ledger, sim});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(sim + " は "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("変更されているため、元に戻しませんでした"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadBytes(sim), edited);

  const CliResult unknown = Run({"restore", "--ledger", ledger, Path("never.sim")});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("never.sim の変換は記録されていません"), std::string::npos) << unknown.err;
  // Status 2 marks a command line that is incomplete, against 1 above for a target that could not
  // be restored.
  EXPECT_EQ(Run({"restore", "--ledger", ledger}).status, 2);  // neither a target nor --last-run
}

TEST_F(LedgerCliTest, HistoryListsWhatWasDoneAndWhatTheFilesHoldNow) {
  const std::string sim = Path("site.sim");
  const std::string grid = Path("quake.par");
  WriteBytes(grid,
             CorrectionFileText(MakeCorrections(36.0, 36 + 0.5 / 60, 139.8125, 139 + 51.75 / 60, [](double, double) {
               // The same pair of corrections at every point; the test needs a valid second
               // parameter file, not particular results.
               return std::vector<double>{0.1, -0.2};
             })));
  WriteBytes(sim, kSima);
  // Digits, correction file, direction and deleted backup all differ from a plain run, so each has
  // its own trace in the listing below.
  ASSERT_EQ(
      Run(Convert(sim, {"--digits", "3", "--then", grid, "--direction", "tokyo-to-jgd2011", "--delete-backup"})).status,
      0);
  CliResult h = Run({"history", "--ledger", ledger});
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_NE(h.out.find("  変換  " + sim + "\n"), std::string::npos) << h.out;
  EXPECT_NE(h.out.find("  日本測地系→世界測地系 JGD2011（第Ⅸ系）、小数 3 桁\n"), std::string::npos) << h.out;
  EXPECT_NE(h.out.find("  ﾊﾟﾗﾒｰﾀﾌｧｲﾙ: "), std::string::npos) << h.out;
  // The entry quotes a header line of the correction file next to its path.
  EXPECT_NE(h.out.find("  補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ 1: " + grid + " 「header line 1」\n"), std::string::npos) << h.out;
  EXPECT_NE(h.out.find("  ﾊﾞｯｸｱｯﾌﾟ: 削除しました\n"), std::string::npos) << h.out;
  EXPECT_NE(h.out.find("  現在: この変換の結果のままです\n"), std::string::npos) << h.out;

  // Both files change after the run without the ledger being told, so history can only report it
  // by comparing them with what was recorded.
  WriteBytes(sim, "edited\r\n");
  WriteBytes(grid, "changed\r\n");
  // A folder as target lists the entries of the files inside it.
  h = Run({"history", "--ledger", ledger, PathToUtf8(scratch.Path())});
  EXPECT_NE(h.out.find("  現在: その後変更されています\n"), std::string::npos) << h.out;
  EXPECT_NE(h.out.find(grid + " (変換の後に変わっています)"), std::string::npos) << h.out;
  h = Run({"history", "--ledger", ledger, Path("never.sim")});
  // With nothing to list, the output stays empty and the explanation goes to the error stream.
  EXPECT_EQ(h.out, "");
  EXPECT_NE(h.err.find("の変換は記録されていません"), std::string::npos);
}

// Japanese names come through the ledger as they are, on every system.
TEST_F(LedgerCliTest, AJapaneseNameIsGuardedAndListed) {
  // The names go through PathFromUtf8 because a path built from a plain char string on Windows is
  // read in the system's code page, which may not hold these characters.
  const fs::path folder = scratch / PathFromUtf8("現場１");
  fs::create_directories(folder);
  const std::string sim = PathToUtf8(folder / PathFromUtf8("測点データ.sim"));
  WriteBytes(PathFromUtf8(sim), kSima);
  ASSERT_EQ(Run(Convert(sim)).status, 0);
  const CliResult second = Run(Convert(sim));
  EXPECT_NE(second.err.find(sim + " は "), std::string::npos) << second.err;
  const CliResult h = Run({"history", "--ledger", ledger, PathToUtf8(folder)});
  EXPECT_NE(h.out.find("  変換  " + sim + "\n"), std::string::npos) << h.out;
  // Restore has to find the entry by the same Japanese path, and the backup under its Japanese
  // name.
  EXPECT_EQ(Run({"restore", "--ledger", ledger, sim}).status, 0);
  EXPECT_EQ(ReadBytes(PathFromUtf8(sim)), kSima);
}

// Two programs converting at once, each a folder of its own, into one
// ledger: every entry reads back whole.
TEST_F(LedgerCliTest, TwoRunsAtOnceLeaveAWholeLedger) {
  constexpr int kFiles = 25;
  // The second run gets a folder of its own for RunCli, while both data folders lie in scratch and
  // the ledger is shared.
  ScratchFolder other;
  for (const fs::path& folder : {scratch / "one", scratch / "two"}) {
    fs::create_directories(folder);
    for (int k = 0; k < kFiles; ++k) WriteBytes(folder / ("f" + std::to_string(k) + ".sim"), kSima);
  }
  // Each thread writes only its own element, and both are read after the joins, so no lock is
  // needed.
  CliResult results[2];
  std::thread first([&] { results[0] = RunCli(Convert(Path("one")), scratch.Path()); });
  std::thread second([&] { results[1] = RunCli(Convert(Path("two")), other.Path()); });
  first.join();
  second.join();
  EXPECT_EQ(results[0].status, 0) << results[0].err;
  EXPECT_EQ(results[1].status, 0) << results[1].err;
  const LedgerContents contents = Ledger(state.Path()).Read();
  EXPECT_FALSE(contents.error);
  // Lines mixed up by two writers would show as skipped, and a lost one as fewer than 2 x 25 = 50
  // entries.
  EXPECT_EQ(contents.skippedLines, 0);
  EXPECT_EQ(contents.entries.size(), 2u * kFiles);
}

TEST_F(LedgerCliTest, ALedgerThatCannotBeUsedIsSaidOnceAndTheFilesAreConverted) {
  const fs::path folder = scratch / "site";
  fs::create_directories(folder);
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) WriteBytes(folder / name, kSima);
  // A plain file where the ledger path needs a folder: nothing can be created below it, whatever
  // rights the user has.
  WriteBytes(scratch / "plain-file", "x");
  const std::vector<std::string> arguments = {
      "convert", "--par", SmallGrid(), "--zone", "9", "--ledger", Path("plain-file") + "/tenkova", PathToUtf8(folder)};
  const CliResult r = Run(arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  // Three files are converted, but the trouble with the ledger is reported a single time, not once
  // per file.
  EXPECT_EQ(Count(r.err, "変換の記録"), 1u) << r.err;
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) EXPECT_NE(ReadBytes(folder / name), kSima);
}

// Every entry names the parameter file by the hash of its bytes, whether
// the run read the grid's text, took it from the grid cache or kept no
// cache at all.
TEST_F(LedgerCliTest, TheEntryHoldsTheParameterFilesHashFromTextAndFromCache) {
  // A null value removes the variable. On Windows an empty value does the same.
  const auto setCache = [](const char* value) {
#ifdef _WIN32
    ::_putenv_s("TENKOVA_CACHE_DIR", value ? value : "");
#else
    if (value) {
      ::setenv("TENKOVA_CACHE_DIR", value, 1);
    } else {
      ::unsetenv("TENKOVA_CACHE_DIR");
    }
#endif
  };
  const char* before = std::getenv("TENKOVA_CACHE_DIR");
  // Copied at once, because changing the environment may invalidate the pointer from getenv.
  // Afterwards "before" serves only to tell whether the variable was set.
  const std::string kept = before ? before : "";
  const std::string cache = PathToUtf8(state.Path() / "cache");
  // The same folder twice: it starts without a cache, so the first pass reads the text and the
  // second can take the grid from what the first left there.
  std::vector<std::string> ways = {cache, cache};  // the text, then the cache it wrote
#ifndef _WIN32
  ways.push_back("");  // no cache: the text every time (Windows has no empty variables)
#endif
  for (std::size_t k = 0; k < ways.size(); ++k) {
    setCache(ways[k].c_str());
    // A new name in each pass, so that the guard does not skip the file and each run adds one
    // entry.
    const std::string sim = Path("site" + std::to_string(k) + ".sim");
    WriteBytes(sim, kSima);
    const CliResult r = Run(Convert(sim));
    EXPECT_EQ(r.status, 0) << r.err;
    if (k == 0) {
      // Shows that the first pass did write a cache; without one, the second pass would only
      // repeat the first.
      EXPECT_FALSE(fs::is_empty(state.Path() / "cache"));
    }
  }
  // Put back before the ASSERT lines, which leave the test on failure and would otherwise pass the
  // changed variable on to later tests.
  setCache(before ? kept.c_str() : nullptr);
  const LedgerContents contents = Ledger(state.Path()).Read();
  ASSERT_EQ(contents.entries.size(), ways.size());
  // Computed here from the file itself, independently of what the runs recorded.
  const std::optional<Hash128> parameter = HashFile(PathFromUtf8(SmallGrid()));
  ASSERT_TRUE(parameter);
  for (const LedgerEntry& entry : contents.entries) {
    // Compared as texts, so that a failure prints the two hashes.
    EXPECT_EQ(HashText(entry.parameterHash), HashText(*parameter)) << PathToUtf8(entry.file);
  }
}

// Without --ledger the variable names the folder; "off" keeps none.
TEST_F(LedgerCliTest, TheVariableNamesTheLedgerOrNone) {
  const std::string sim = Path("site.sim");
  const auto set = [](const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(kLedgerFolderVariable, value.c_str());
#else
    ::setenv(kLedgerFolderVariable, value.c_str(), 1);
#endif
  };
  set(ledger);
  WriteBytes(sim, kSima);
  // No --ledger, so the choice of ledger rests on the variable alone.
  const std::vector<std::string> plain = {"convert", "--par", SmallGrid(), "--zone", "9", sim};
  EXPECT_EQ(Run(plain).status, 0);
  const std::string once = ReadBytes(sim);
  EXPECT_EQ(Run(plain).status, 0);
  EXPECT_EQ(ReadBytes(sim), once);  // guarded through the variable's ledger
  // Two runs but one entry: the skipped run adds none.
  EXPECT_EQ(Ledger(state.Path()).Read().entries.size(), 1u);
  set(kNoLedger);
  const CliResult off = Run(plain);
  EXPECT_EQ(off.status, 0);
  // Nothing at all on the error stream: running without a ledger by choice is not reported as
  // trouble.
  EXPECT_EQ(off.err, "");
  EXPECT_NE(ReadBytes(sim), once);  // no ledger, no guard
}

}  // namespace
}  // namespace tenkova::test
