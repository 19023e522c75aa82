// tenkova-cli with correction grids (--then): the SIMA files, the height
// field, the counts, the report, the points filter's columns and method
// texts, the runs without a parameter file, and the refusals.

#include <gtest/gtest.h>

#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
#include "common/NumberPattern.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/TestEngine.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::test {
namespace {

using tenkova::ReportFileText;

// The files of a chain, around the origin of zone IX: the command-line
// tests' TKY2JGD grid (35 deg 59' 30" to 36 deg 00' 30" N), a horizontal
// correction grid over its north half (dB 0.1", dL -0.2") and a height
// grid over all of it (dH 0.5 m).
class ChainCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quake = (scratch / "quake.par").string();
    heights = (scratch / "heights.par").string();
    WriteBytes(quake, CorrectionFileText(MakeCorrections(36.0, 36 + 0.5 / 60, 139.8125, 139 + 51.75 / 60,
                                                         [](double, double) { return std::vector<double>{0.1, -0.2}; }),
                                         {16, " ", "\r\n"}));
    WriteBytes(heights, CorrectionFileText(MakeCorrections(35 + 59.5 / 60, 36 + 0.5 / 60, 139.8125,
                                                           139 + 51.75 / 60,
                                                           [](double, double) { return std::vector<double>{0.5}; })));
  }

  // What the engine gives with this chain, for expected values.
  ConvertedPoint Expected(bool withParameterFile, bool forward, Point p) {
    QuietSink sink;
    CalcMain engine(sink);
    if (withParameterFile) engine.LoadParameterFile(SmallGrid());
    engine.LoadCorrectionGrids({PathFromUtf8(quake), PathFromUtf8(heights)});
    engine.SetDatumShift(withParameterFile);
    engine.SetZoneNumber(kZone);
    return forward ? engine.ConvertTokyoToJgd(p.x, p.y) : engine.ConvertJgdToTokyo(p.x, p.y);
  }

  ScratchFolder scratch;
  std::string quake, heights;
};

// North of 36 N (X > 0) the quake grid corrects, south of it not; the height
// grid corrects both. The height keeps its decimals; an empty height, or one
// that is no number, stays and is counted.
TEST_F(ChainCommandTest, ConvertRewritesPositionAndHeight) {
  const std::string sim = (scratch / "site.sim").string();
  WriteBytes(sim,
             "G00,01,test,\r\n"
             "A01,1,P1,300.000,0.000,12.345,\r\n"
             "A01,2,P2,-500.000,100.000, 7 ,X,\r\n"
             "A01,3,P3,350.500,200.250,,\r\n"
             "A01,4,P4,300.000,-300.000,abc,\r\n"
             "A99,\r\n");
  const std::string report = (scratch / "r.csv").string();
  const CliResult r = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", heights,
                              "--report", report, sim},
                             scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;

  const NumberPattern four = OutputPattern(4);
  const auto xy = [&](double x, double y) {
    const ConvertedPoint p = Expected(true, true, {x, y});
    return four.FormatReference(p.x) + "," + four.FormatReference(p.y);
  };
  EXPECT_EQ(ReadBytes(sim), "G00,01,test,\r\n"
                            "A01,1,P1," + xy(300, 0) + ",12.845,\r\n"
                            "A01,2,P2," + xy(-500, 100) + ", 8 ,X,\r\n"
                            "A01,3,P3," + xy(350.5, 200.25) + ",,\r\n"
                            "A01,4,P4," + xy(300, -300) + ",abc,\r\n"
                            "A99,\r\n");
  EXPECT_NE(r.out.find("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ 1: " + quake + "\n  header line 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  header line 16\n補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ 2: " + heights + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(sim + ": grid 4, fallback 0, failed 0, unchanged 0; quake.par: corrected 3, outside 1; "
                             "heights.par: corrected 4, outside 0; heights: corrected 2, not a number 2\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("標高が数値でないため標高は元のまま: 2 点"), std::string::npos) << r.err;

  // The report: the grids and their headers, then the table with the heights and each step.
  const std::string csv = ReadBytes(report);
  EXPECT_EQ(csv.find(*Utf8ToCp932("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ,1,") + ReportFileText(PathFromUtf8(quake)) + ",\"header line 1\nheader line 2\n"), 0u)
      << csv;
  EXPECT_NE(csv.find("\"\r\n" + *Utf8ToCp932("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ,2,") + ReportFileText(PathFromUtf8(heights)) +
                     ",\"header line 1\nheader line 2\"\r\n\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(*Utf8ToCp932("差Y,変換前H,変換後H,変換方法\r\n")), std::string::npos);
  EXPECT_NE(csv.find(",12.345,12.845,grid+corrected+corrected\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(", 7 , 8 ,grid+outside+corrected\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",abc,abc,grid+corrected+corrected\r\n"), std::string::npos) << csv;
}

// JGD2000 -> JGD2011 without a parameter file, and the height job alone: a
// point no grid moves keeps its X and Y texts byte for byte.
TEST_F(ChainCommandTest, ConvertWithoutParameterFile) {
  const std::string sim = (scratch / "site.sim").string();
  const std::string original = "A01,1,P1,300.1234567,0.5,12.345,\r\nA01,2,P2,-250.0,100.0,3.25,\r\n";
  WriteBytes(sim, original);
  CliResult r = RunCli({"convert", "--zone", "9", "--then", heights, sim}, scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(sim), "A01,1,P1,300.1234567,0.5,12.845,\r\nA01,2,P2,-250.0,100.0,3.75,\r\n");
  EXPECT_NE(r.out.find(": converted 2, failed 0, unchanged 0; heights.par: corrected 2, outside 0; heights: corrected 2, "
                       "not a number 0\n"),
            std::string::npos)
      << r.out;

  WriteBytes(sim, original);
  r = RunCli({"convert", "--zone", "9", "--digits", "3", "--direction", "jgd2000-to-jgd2011", "--then", quake, sim},
             scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  const ConvertedPoint moved = Expected(false, true, {300.1234567, 0.5});
  const NumberPattern three = OutputPattern(3);
  EXPECT_EQ(ReadBytes(sim), "A01,1,P1," + three.FormatReference(moved.x) + "," + three.FormatReference(moved.y) +
                                ",12.345,\r\nA01,2,P2,-250.0,100.0,3.25,\r\n");
  EXPECT_GT(moved.x - 300.1234567, 2.5);  // 0.1" north
  EXPECT_LT(moved.y - 0.5, -4.5);         // 0.2" west
}

TEST_F(ChainCommandTest, PointsWritesHeightsAndEachStep) {
  const std::string input = "300 0 10.5\n-500,100,1\n350.5 200.25\n# note\n1 2 3 4\n";
  const CliResult r = RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", heights,
                              "--method"},
                             scratch.Path(), input);
  EXPECT_EQ(r.status, 1);  // the line of four numbers
  const NumberPattern six("0.000000");
  const auto xy = [&](Point p) {
    const ConvertedPoint c = Expected(true, true, p);
    return six.FormatReference(c.x) + "\t" + six.FormatReference(c.y);
  };
  EXPECT_EQ(r.out, xy({300, 0}) + "\t11.000000\tgrid+corrected+corrected\n" + xy({-500, 100}) +
                       "\t1.500000\tgrid+outside+corrected\n" + xy({350.5, 200.25}) +
                       "\t\tgrid+corrected+corrected\n# note\n*\t*\n");
  EXPECT_EQ(r.err, "5 行目: X と Y を読み取れません\n");

  // Without a height grid a third number is read and not written.
  const CliResult h = RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--then", quake}, scratch.Path(),
                             "300 0 10.5\n");
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, xy({300, 0}) + "\n");

  // The way back, far outside the grids: the fallback, and no correction.
  const CliResult far = RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", heights,
                                "--direction", "jgd2011-to-tokyo", "--method"},
                               scratch.Path(), "50000 0 5\n");
  EXPECT_EQ(far.status, 0);
  EXPECT_NE(far.out.find("\t5.000000\tfallback+outside+outside\n"), std::string::npos) << far.out;
}

// On several threads the output is that of one, the chain's columns and
// texts included.
TEST_F(ChainCommandTest, PointsOnSeveralThreadsGiveTheSameBytes) {
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    input += std::to_string(-600 + (i * 37) % 1000) + " " + std::to_string(-800 + (i * 53) % 1500) +
             (i % 3 ? " 12.5\n" : "\n");
  }
  const std::vector<std::string> arguments = {"points", "--par", SmallGrid(), "--zone", "9", "--then", quake,
                                              "--then", heights, "--method", "--slots"};
  const CliResult one = RunCli(arguments, scratch.Path(), input);
  std::vector<std::string> parallel = arguments;
  parallel.insert(parallel.end(), {"--jobs", "4"});
  const CliResult four = RunCli(parallel, scratch.Path(), input);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  EXPECT_NE(one.out.find("grid+outside+corrected"), std::string::npos);
  EXPECT_NE(one.out.find("grid+corrected+corrected"), std::string::npos);
}

// Without the TKY2JGD step and without the TKY2JGD words; the point a grid's
// inverse cannot settle fails with the steps before it skipped.
TEST_F(ChainCommandTest, PointsWithoutParameterFileAndAFailedInverse) {
  const std::string wild = (scratch / "wild.par").string();
  WriteBytes(wild, CorrectionFileText(MakeCorrections(35.9, 36.1, 139.7, 140.0, [](double lat, double) {
               return std::vector<double>{std::lround(lat * 120) % 2 == 0 ? 40.0 : -40.0, 0};
             })));
  const CliResult r = RunCli({"points", "--zone", "9", "--then", heights, "--then", wild, "--direction",
                              "jgd2011-to-jgd2000", "--method"},
                             scratch.Path(), "300.5 0.25 2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "-9999.000000\t-9999.000000\t2.000000\tskipped+failed\n");

  const CliResult there = RunCli({"points", "--zone", "9", "--then", heights, "--method"}, scratch.Path(),
                                 "300.5 0.25 2\n");
  EXPECT_EQ(there.out, "300.500000\t0.250000\t2.500000\tcorrected\n");
}

TEST_F(ChainCommandTest, RefusalsNameTheFileAndTouchNothing) {
  const std::string sim = (scratch / "site.sim").string();
  const std::string original = "A01,1,P1,300.0,0.0,12.345,\r\n";
  WriteBytes(sim, original);
  const std::string bad = (scratch / "bad.par").string();
  WriteBytes(bad, "h\r\nh\r\n53394597 0.1 -0.2\r\n53394598 0.1\r\n");
  CliResult r = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", bad, sim},
                       scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目の数値は1個ですが、最初の記録は2個です。 " + bad + "\n");
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(std::filesystem::exists(scratch / "site.BAK"));

  // A report over a correction grid (whatever its name) would destroy it.
  const std::string grid = (scratch / "quake.txt").string();
  WriteBytes(grid, ReadBytes(quake));
  r = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--then", grid, "--report", grid, sim}, scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ﾚﾎﾟｰﾄﾌｧｲﾙに SIMA ﾌｧｲﾙ、ﾊﾞｯｸｱｯﾌﾟ、ﾊﾟﾗﾒｰﾀﾌｧｲﾙは指定できません"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(grid), ReadBytes(quake));
  EXPECT_EQ(ReadBytes(sim), original);

  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } usage[] = {
      {{"convert", "--zone", "9", sim}, "--par is required (or --then, for input on JGD2000)"},
      {{"points", "--zone", "9", "--direction", "tokyo-to-jgd2011", "--par", SmallGrid()},
       "--direction tokyo-to-jgd2011 needs --then"},
      {{"points", "--zone", "9", "--direction", "jgd2011-to-tokyo", "--then", quake},
       "--direction jgd2011-to-tokyo needs --par"},
      {{"points", "--zone", "9", "--direction", "jgd2000-to-jgd2011", "--then", quake, "--par", SmallGrid()},
       "--direction jgd2000-to-jgd2011 is for input on JGD2000 or JGD2011: leave out --par"},
  };
  for (const auto& u : usage) {
    r = RunCli(u.arguments, scratch.Path());
    EXPECT_EQ(r.status, 2) << u.message;
    EXPECT_EQ(r.err.rfind(u.message, 0), 0u) << r.err;
  }
  EXPECT_EQ(ReadBytes(sim), original);
}

}  // namespace
}  // namespace tenkova::test
