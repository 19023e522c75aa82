// tenkova-cli and the safe save: the exit status tells the truth, the
// report is never written through a file of the run, names cannot drive
// the terminal, and points gives the same bytes on any number of threads
// also where a block of lines begins with a point that fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/ConvertCommand.h"
#include "common/NumberPattern.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/SimaText.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::test {
namespace {

namespace fs = std::filesystem;

const std::vector<SimaRecord> kRecords = {{"1", "P1", kGridPoints[0]}, {"2", "P2", kGridPoints[1]}};

std::vector<std::string> Convert(const fs::path& target, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"convert", "--par", SmallGrid(), "--zone", "9"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(target.string());
  return arguments;
}

FileOutcome Converted(const char* name) {
  FileOutcome file;
  file.path = name;
  file.status = FileStatus::Converted;
  file.records = 2;
  file.counts.grid = 2;
  return file;
}

TEST(SafeSaveCli, OnlyARunThatConvertedEverythingIsASuccess) {
  struct Case {
    const char* name;
    void (*change)(RunSummary&);
    bool success;
  };
  const Case cases[] = {
      {"all converted", [](RunSummary&) {}, true},
      {"another name of a converted file",
       [](RunSummary& s) {
         FileOutcome other = Converted("link.sim");
         other.status = FileStatus::Duplicate;
         s.files.push_back(other);
       },
       true},
      {"stopped", [](RunSummary& s) { s.stopped = true; }, false},
      {"a file stopped before its turn", [](RunSummary& s) { s.files.back().status = FileStatus::Stopped; }, false},
      {"a backup that could not be deleted", [](RunSummary& s) { s.files.back().error = "not deleted"; }, false},
      {"a file without records", [](RunSummary& s) { s.files.back().status = FileStatus::NoRecords; }, false},
      {"a failed file", [](RunSummary& s) { s.files.back().status = FileStatus::Failed; }, false},
      {"an unchanged record", [](RunSummary& s) { s.files.back().counts.unchanged = 1; }, false},
      {"nothing to convert", [](RunSummary& s) { s.nothingToConvert = true; }, false},
      {"a file converted by an earlier run",
       [](RunSummary& s) {
         s.files.back().status = FileStatus::AlreadyConverted;
         s.converted = 1;
         s.alreadyConverted = 1;
       },
       true},
      {"every file converted by an earlier run",
       [](RunSummary& s) {
         for (FileOutcome& f : s.files) f.status = FileStatus::AlreadyConverted;
         s.converted = 0;
         s.alreadyConverted = 2;
         s.nothingToConvert = true;
       },
       true},
      {"the guard's question cancelled",
       [](RunSummary& s) {
         s.cancelled = true;
         s.nothingToConvert = true;
       },
       false},
  };
  for (const Case& c : cases) {
    RunSummary summary;
    summary.files = {Converted("a.sim"), Converted("b.sim")};
    summary.converted = 2;
    c.change(summary);
    EXPECT_EQ(cli::EverythingConverted(summary), c.success) << c.name;
  }
}

TEST(SafeSaveCli, AFolderFileWithoutCoordinatesIsNamed) {
  ScratchFolder scratch;
  const fs::path folder = scratch / "site";
  fs::create_directory(folder);
  WriteBytes(folder / "a.sim", SimaFile(kRecords));
  WriteBytes(folder / "notes.sim", "G00,01,no points,\r\n");
  const CliResult result = RunCli(Convert(folder), scratch.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("notes.sim には座標ﾃﾞｰﾀ (A01) がないため"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(folder / "a.BAK"), SimaFile(kRecords));
}

TEST(SafeSaveCli, ZoneWithAPlusSignIsTakenAsDigitsAre) {
  ScratchFolder scratch;
  WriteBytes(scratch / "a.sim", SimaFile(kRecords));
  const CliResult result =
      RunCli({"convert", "--par", SmallGrid(), "--zone", "+9", "--digits", "+3", (scratch / "a.sim").string()},
             scratch.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadBytes(scratch / "a.sim"), ConvertedSimaFile(kRecords, Direction::TokyoToJgd, 3));
}

TEST(SafeSaveCli, ControlCharactersInANameAreShownNotObeyed) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names hold no control characters";
#else
  ScratchFolder scratch;
  const fs::path sima = scratch / "red\x1b[31mname\x07.sim";
  WriteBytes(sima, SimaFile(kRecords));
  const CliResult result = RunCli(Convert(sima), scratch.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find('\x07'), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("red\\x1B[31mname\\x07.sim を変換しました"), std::string::npos) << result.out;
#endif
}

// A report name that leads, through a link, to a file of the run: writing
// it would empty that file before the run had read it.
TEST(SafeSaveCli, AReportThatLeadsToAFileOfTheRunIsRefused) {
  ScratchFolder scratch;
  const fs::path folder = scratch / "site";
  fs::create_directory(folder);
  const std::string original = SimaFile(kRecords);
  WriteBytes(folder / "a.sim", original);
  WriteBytes(folder / "b.sim", original);
  fs::create_hard_link(folder / "b.sim", scratch / "hard.csv");
  std::vector<fs::path> reports = {scratch / "hard.csv"};
  std::error_code error;
  fs::create_symlink(folder / "a.sim", scratch / "soft.csv", error);
  if (!error) reports.push_back(scratch / "soft.csv");
  WriteBytes(folder / "c.BAK", "an older backup\r\n");
  fs::create_symlink(folder / "c.BAK", scratch / "backup.csv", error);
  if (!error) reports.push_back(scratch / "backup.csv");
  for (const fs::path& report : reports) {
    const CliResult result = RunCli(Convert(folder, {"--report", report.string()}), scratch.Path());
    EXPECT_EQ(result.status, 1) << report;
    EXPECT_NE(result.err.find("ﾚﾎﾟｰﾄﾌｧｲﾙに"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(folder / "a.sim"), original) << report;
    EXPECT_EQ(ReadBytes(folder / "b.sim"), original) << report;
    EXPECT_FALSE(fs::exists(folder / "a.BAK")) << report;
  }
  EXPECT_EQ(ReadBytes(folder / "c.BAK"), "an older backup\r\n");
}

// A link that leads nowhere is not followed (it could lead anywhere the
// run may write): the report takes the link's own place.
TEST(SafeSaveCli, AReportThroughALinkThatLeadsNowhereReplacesTheLink) {
  ScratchFolder scratch;
  WriteBytes(scratch / "a.sim", SimaFile(kRecords));
  std::error_code error;
  fs::create_symlink(scratch / "elsewhere" / "made.csv", scratch / "r.csv", error);
  if (error) GTEST_SKIP() << "symbolic links cannot be made here";
  const CliResult result =
      RunCli(Convert(scratch / "a.sim", {"--report", (scratch / "r.csv").string()}), scratch.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::is_symlink(scratch / "r.csv"));
  EXPECT_NE(ReadBytes(scratch / "r.csv").find("a.sim"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch / "elsewhere"));
}

// The report is written beside its name under a name of its own and put in
// place at the end: a file named like the old temporary one is never
// touched, and a report that was there keeps its permissions.
TEST(SafeSaveCli, TheReportIsPutInPlaceWholeAndTouchesNothingElse) {
  ScratchFolder scratch;
  WriteBytes(scratch / "a.sim", SimaFile(kRecords));
  WriteBytes(scratch / "r.csv", "old report\r\n");
  WriteBytes(scratch / "r.csv.tmp", "somebody's file\r\n");
  fs::permissions(scratch / "r.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::perms before = fs::status(scratch / "r.csv").permissions();
  fs::create_directory(scratch / "gone");
  WriteBytes(scratch / "gone" / "b.sim", SimaFile(kRecords));
  const CliResult result =
      RunCli(Convert(scratch / "a.sim", {"--report", (scratch / "r.csv").string()}), scratch.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string report = ReadBytes(scratch / "r.csv");
  EXPECT_EQ(report.find("old report"), std::string::npos);
  EXPECT_NE(report.find("a.sim"), std::string::npos);
  EXPECT_EQ(ReadBytes(scratch / "r.csv.tmp"), "somebody's file\r\n");
  EXPECT_EQ(fs::status(scratch / "r.csv").permissions(), before);
  for (const auto& entry : fs::directory_iterator(scratch.Path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tenkova-")) << entry.path();
  }
}

// The records a run leaves unchanged are in the report as such: one that
// cannot be taken apart, and one that holds the failure result already.
TEST(SafeSaveCli, UnchangedRecordsAreReportedAndFail) {
  ScratchFolder scratch;
  const std::string text = "A01,1,P1,300.000,0.000\r\nA01,2,P2,-9999.0000,-9999.0000,\r\nA01,3,P3,300.000,0.000,\r\n";
  WriteBytes(scratch / "a.sim", text);
  const CliResult result =
      RunCli(Convert(scratch / "a.sim", {"--delete-backup", "--report", (scratch / "r.csv").string()}), scratch.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("a.sim: grid 1, fallback 0, failed 0, unchanged 2"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("以前の変換失敗の値 (-9999) のため元のまま: 1 点"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("変換できず元のまま: 1 点"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(scratch / "a.BAK"), text) << "the backup must stay";
  const std::string report = ReadBytes(scratch / "r.csv");
  EXPECT_NE(report.find(",1,1,P1,300.000,0.000,300.000,0.000,,,unchanged\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find(",2,2,P2,-9999.0000,-9999.0000,-9999.0000,-9999.0000,,,unchanged\r\n"), std::string::npos)
      << report;
}

// Every 4096th line a point whose projection fails at once, so that its
// later slots keep the texts the point before left: among them the first
// line of each block of the parallel run, where a worker's engine has not
// seen that point.
TEST(SafeSaveCli, ParallelPointsGiveTheSlotTextsOfOneThreadWhereABlockBegins) {
  ScratchFolder scratch;
  const NumberPattern six("0.000000");
  const std::string absurd = "1" + std::string(300, '0');  // metres: the series overflow
  std::string input;
  for (int i = 0; i < 30000; ++i) {
    if (i % 4096 == 0 || i % 4096 == 1) {
      input += absurd + " 5\n";
    } else {
      const Point p = kGridPoints[i % 3];
      input += six.Format(p.x + i * 1e-3) + " " + six.Format(p.y) + "\n";
    }
  }
  for (const char* direction : {"tokyo-to-jgd2000", "jgd2000-to-tokyo"}) {
    const std::vector<std::string> arguments = {"points",      "--par",   SmallGrid(), "--zone",  "9",
                                                "--direction", direction, "--slots",   "--method"};
    const CliResult one = RunCli(arguments, scratch.Path(), input);
    ASSERT_EQ(Lines(one.out).size(), 30000u);
    for (const char* jobs : {"2", "3"}) {
      std::vector<std::string> parallel = arguments;
      parallel.insert(parallel.end(), {"--jobs", jobs});
      const CliResult many = RunCli(parallel, scratch.Path(), input);
      EXPECT_EQ(many.status, one.status);
      EXPECT_TRUE(many.out == one.out) << direction << " jobs " << jobs;
      EXPECT_TRUE(many.err == one.err) << direction << " jobs " << jobs;
    }
  }
}

}  // namespace
}  // namespace tenkova::test
