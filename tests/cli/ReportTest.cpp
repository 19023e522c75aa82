// tenkova-cli convert --report: the CSV bytes, and SIMA files that do not
// depend on whether a report is written.

#include <gtest/gtest.h>

#include <set>

#include "common/NumberText.h"

#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/cli/SimaText.h"

namespace tenkova::test {
namespace {

// "ﾌｧｲﾙ,行番号,点番号,点名,変換前X,変換前Y,変換後X,変換後Y,差X,差Y,変換方法" in CP932.
const std::string kHeader =
    "\xcc\xa7\xb2\xd9,\x8d\x73\x94\xd4\x8d\x86,\x93\x5f\x94\xd4\x8d\x86,\x93\x5f\x96\xbc,"
    "\x95\xcf\x8a\xb7\x91\x4fX,\x95\xcf\x8a\xb7\x91\x4fY,\x95\xcf\x8a\xb7\x8c\xe3X,\x95\xcf\x8a\xb7\x8c\xe3Y,"
    "\x8d\xb7X,\x8d\xb7Y,\x95\xcf\x8a\xb7\x95\xfb\x96\x40\r\n";

// The fixture folder: one file converted by the grid only, one with a
// fallback, one with a failure and a record that is not a number.
void WriteFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  WriteBytes(folder / "grid.sim", SimaFile({{"1", kKijunten, kGridPoints[0]}, {"2", "P2", kGridPoints[1]}}));
  WriteBytes(folder / "far.sim", SimaFile({{"1", "P1", kGridPoints[2]}, {"2", kTraverse, kFarPoint}}));
  WriteBytes(folder / "edge.sim", "A01,7,E7,1287.000,0.000,\r\nA01,8,E8, x ,0.000,\r\n");
}

// Builds the report row of one converted or failed record. before is the old X and Y as the file
// spells them, already joined by a comma, and p holds the same values as numbers for the
// differences, so a caller must keep the two in agreement. Nothing is quoted here: file, number
// and name must hold no comma or quote.
std::string Row(const std::string& file, int line, const std::string& number, const std::string& name,
                const std::string& before, ConvertedPoint after, Point p, const char* method) {
  const NumberPattern four = OutputPattern(4);
  const NumberPattern input("0.000");
  const std::string xAfter = four.FormatReference(after.x);
  const std::string yAfter = four.FormatReference(after.y);
  std::string row = file + "," + std::to_string(line) + "," + number + "," + name + "," + before + "," + xAfter +
                    "," + yAfter + ",";
  // method is a char pointer; without the std::string the comparison would be of addresses, not of
  // text.
  if (std::string(method) != "failed") {
    // The differences come from the printed results, read back as numbers, and not from after
    // itself, so they agree with the columns a reader sees.
    row += four.FormatReference(*ParseNumber(xAfter) - p.x) + "," + four.FormatReference(*ParseNumber(yAfter) - p.y);
  } else {
    // A failed record has no differences. The row already ends in a comma, and with this one and
    // the one before the method it reads ",,,failed": two empty columns.
    row += ",";
  }
  return row + "," + method + "\r\n";
}

TEST(ReportTest, OneRowPerRecordWithMethodAndDifferences) {
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch / "data";
  WriteFolder(folder);
  const std::filesystem::path report = scratch / "report.csv";
  // The direction matters: on the way back to Tokyo kEdgePoint fails, which gives the report its
  // failed row.
  const CliResult result = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--direction", "jgd2000-to-tokyo",
                                   "--report", report.string(), folder.string()},
                                  scratch.Path());
  EXPECT_EQ(result.status, 1);  // a failed record and one left unchanged

  TestEngine engine;
  const auto convert = [&](Point p) { return Expected(engine, Direction::JgdToTokyo, p); };
  const std::string grid = (folder / "grid.sim").string();
  const std::string far = (folder / "far.sim").string();
  const std::string edge = (folder / "edge.sim").string();
  const std::string gridRows = Row(grid, 4, "1", kKijunten, "300.000,0.000", convert(kGridPoints[0]), kGridPoints[0], "grid") +
                               Row(grid, 5, "2", "P2", "350.500,200.250", convert(kGridPoints[1]), kGridPoints[1], "grid");
  const std::string farRows =
      Row(far, 4, "1", "P1", "250.000,-300.000", convert(kGridPoints[2]), kGridPoints[2], "grid") +
      Row(far, 5, "2", kTraverse, "50000.000,0.000", convert(kFarPoint), kFarPoint, "fallback");
  // The failed row needs no engine, as its result is -9999 twice. The second record could not be
  // read as numbers, so its fields appear as text, without their blanks and the same before and
  // after: " x " gives x in both X columns.
  const std::string edgeRows = Row(edge, 1, "7", "E7", "1287.000,0.000", {-9999, -9999, ConversionMethod::Failed},
                                   kEdgePoint, "failed") +
                               edge + ",2,8,E8,x,0.000,x,0.000,,,unchanged\r\n";

  const std::string bytes = ReadBytes(report);
  // This has to stop the test, because the substr below throws when the file is shorter than the
  // header.
  ASSERT_EQ(bytes.substr(0, kHeader.size()), kHeader);
  // Files come in the order the folder listing gives; rows of a file stay together.
  const std::string rows = bytes.substr(kHeader.size());
  // Together with the three searches this shows that nothing else is in the report: each group of
  // rows is found whole, and the total length leaves no room for another row.
  EXPECT_EQ(rows.size(), gridRows.size() + farRows.size() + edgeRows.size()) << rows;
  EXPECT_NE(rows.find(gridRows), std::string::npos) << rows;
  EXPECT_NE(rows.find(farRows), std::string::npos) << rows;
  EXPECT_NE(rows.find(edgeRows), std::string::npos) << rows;

  const std::vector<std::string> out = Lines(result.out);
  // The order of the files is not fixed, so the lines are looked up in a set. A set drops repeats:
  // a count of 1 says that the line was printed, not that it was printed once.
  const std::set<std::string> lines(out.begin(), out.end());
  EXPECT_EQ(lines.count(grid + ": grid 2, fallback 0, failed 0, unchanged 0"), 1u);
  EXPECT_EQ(lines.count(far + ": grid 1, fallback 1, failed 0, unchanged 0"), 1u);
  EXPECT_EQ(lines.count(edge + ": grid 0, fallback 0, failed 1, unchanged 1"), 1u);
}

TEST(ReportTest, SimaFilesAreTheSameWithAndWithoutReport) {
  ScratchFolder scratch;
  WriteFolder(scratch / "plain");
  WriteFolder(scratch / "reported");
  // The folders are not written anew for the second direction, which therefore starts from what
  // the first left, backups included. Both go through the same two runs, so their files must still
  // match.
  for (const char* direction : {"tokyo-to-jgd2000", "jgd2000-to-tokyo"}) {
    const CliResult plain = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--direction", direction,
                                    (scratch / "plain").string()},
                                   scratch.Path());
    const CliResult reported = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--direction", direction,
                                       "--report", (scratch / "r.csv").string(), (scratch / "reported").string()},
                                      scratch.Path());
    EXPECT_EQ(plain.status, reported.status);
    for (const char* name : {"grid.sim", "far.sim", "edge.sim", "grid.BAK", "far.BAK", "edge.BAK"}) {
      // A backup may be missing as long as it is missing on both sides.
      EXPECT_EQ(std::filesystem::exists(scratch / "plain" / name), std::filesystem::exists(scratch / "reported" / name))
          << name;
      EXPECT_EQ(ReadBytes(scratch / "plain" / name), ReadBytes(scratch / "reported" / name)) << direction << name;
    }
  }
}

TEST(ReportTest, FieldsWithCommasOrQuotesAreQuotedAndTheFileIsInCp932) {
  ScratchFolder scratch;
  // 点,a.sim: the comma needs quoting; 点 becomes its CP932 bytes. The point
  // name P"1 holds a quote.
  const std::filesystem::path sim = scratch.Path() / std::filesystem::path(u8"点,a.sim");
  WriteBytes(sim, "A01,1,P\"1,300.000,0.000,\r\n");
  const std::filesystem::path report = scratch / "r.csv";
  const CliResult result =
      RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--report", report.string(), sim.string()},
             scratch.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string rows = ReadBytes(report).substr(kHeader.size());
  std::string expected = "\"";
  // Joining an empty name leaves a separator at the end, so the CP932 bytes of the file name can
  // follow directly. The folder goes in as it stands.
  expected += (sim.parent_path() / "").string();
  // A field with a comma or a quote is wrapped in quotes and its own quotes are doubled: P"1
  // becomes "P""1". The comparison ends after the old coordinates, as the results do not matter
  // here.
  expected += "\x93\x5f,a.sim\",1,1,\"P\"\"1\",300.000,0.000,";
  EXPECT_EQ(rows.substr(0, expected.size()), expected) << rows;
}

TEST(ReportTest, UnwritableReportIsRefusedBeforeAnyFile) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  WriteBytes(sim, "A01,1,P1,300.000,0.000,\r\n");
  // The folder "no" does not exist, so the report cannot be created in it.
  const CliResult result = RunCli(
      {"convert", "--par", SmallGrid(), "--zone", "9", "--report", (scratch / "no" / "r.csv").string(), sim.string()},
      scratch.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("r.csv"), std::string::npos);
  // The unchanged input and the missing backup show that the refusal came before the conversion,
  // not after it.
  EXPECT_EQ(ReadBytes(sim), "A01,1,P1,300.000,0.000,\r\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

TEST(ReportTest, ReportOverAFileOfTheRunIsRefused) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  const std::string original = "A01,1,P1,300.000,0.000,\r\n";
  WriteBytes(sim, original);
  // A copy, because the run is asked to write over its grid and SmallGrid() serves the other
  // tests. Its name ends in .dat, so unlike r.par it cannot be refused for its ending.
  const std::filesystem::path par = scratch / "grid.dat";
  std::filesystem::copy_file(SmallGrid(), par);
  WriteBytes(scratch / "b.BAK", "A01,1,P1,1.000,2.000,\r\n");
  // The first two are the input and the backup it would get. b.BAK belongs to no input of this
  // run, and new.SIM and r.par do not exist, so there the name alone must be enough for a refusal.
  // The last is the grid in use.
  const std::vector<std::filesystem::path> reports = {sim, scratch / "a.BAK", scratch / "b.BAK", scratch / "new.SIM",
                                                      scratch / "r.par", par};
  for (const std::filesystem::path& report : reports) {
    const CliResult result =
        RunCli({"convert", "--par", par.string(), "--zone", "9", "--report", report.string(), sim.string()},
               scratch.Path());
    EXPECT_EQ(result.status, 1) << report;
    EXPECT_NE(result.err.find("ﾚﾎﾟｰﾄﾌｧｲﾙに"), std::string::npos) << report;
    // The input is not written anew between the runs, so a change made by one report name would
    // show in the checks for the later ones too.
    EXPECT_EQ(ReadBytes(sim), original) << report;
  }
  EXPECT_EQ(ReadBytes(par), ReadBytes(SmallGrid()));
  EXPECT_EQ(ReadBytes(scratch / "b.BAK"), "A01,1,P1,1.000,2.000,\r\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "new.SIM"));
}

}  // namespace
}  // namespace tenkova::test
