// convert --jobs N against --jobs 1 with the real engine: a file of several
// blocks mixing every kind of record (grid, fallback, outside the territory
// with its message, the way back failing at the grid's edge, records left
// unchanged, other lines), with and without correction grids, each way: the
// converted file, its backup, the report, both output streams and the exit
// status must be those of one thread.

#include <gtest/gtest.h>

#include "common/NumberPattern.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/TestEngine.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::test {
namespace {

std::string MixedSima(int records) {
  const NumberPattern metres("0.0000");
  std::string text = "G00,01,jobs,\r\nZ00,zone 9,\r\n";
  for (int i = 1; i <= records; ++i) {
    const Point p = kGridPoints[i % 3];
    const std::string head = "A01," + std::to_string(i) + ",P" + std::to_string(i) + ",";
    switch (i % 13) {
      case 0:
        text += "D00,another kind of line,\r\n";
        break;
      case 1:
        text += head + "-2000000.0000," + metres.Format(i) + ",1.500,\r\n";  // outside the territory
        break;
      case 2:
        text += head + metres.Format(kFarPoint.x) + "," + metres.Format(kFarPoint.y + i) + ",\r\n";  // fallback
        break;
      case 3:
        text += head + metres.Format(kEdgePoint.x) + "," + metres.Format(kEdgePoint.y) + ",2.0,\r\n";  // back fails
        break;
      case 4:
        text += head + "x," + metres.Format(p.y) + ",\r\n";  // no number: unchanged
        break;
      case 5:
        text += "A01," + std::to_string(i) + "\n";  // too few commas, LF alone
        break;
      default:
        text += head + metres.Format(p.x + i * 1e-3) + "," + metres.Format(p.y - i * 1e-3) + "," +
                metres.Format(i * 1e-2) + ",\r\n";
    }
  }
  return text + "A99,";
}

struct Outcome {
  CliResult result;
  std::string file, backup, report;
};

// Each part compared on its own, so that a failure names the part.
void ExpectSameOutcome(const Outcome& many, const Outcome& one) {
  EXPECT_EQ(many.result.status, one.result.status);
  EXPECT_EQ(many.result.out, one.result.out);
  EXPECT_EQ(many.result.err, one.result.err);
  EXPECT_EQ(many.file, one.file);
  EXPECT_EQ(many.backup, one.backup);
  EXPECT_EQ(many.report, one.report);
}

Outcome Convert(const ScratchFolder& scratch, const std::string& original, std::vector<std::string> arguments) {
  const std::string sim = (scratch / "site.sim").string();
  const std::string report = (scratch / "report.csv").string();
  WriteBytes(sim, original);
  std::filesystem::remove(scratch / "site.BAK");
  std::filesystem::remove(report);
  arguments.insert(arguments.begin(), "convert");
  for (const std::string& a : {std::string("--report"), report, sim}) arguments.push_back(a);
  Outcome outcome;
  outcome.result = RunCli(arguments, scratch.Path());
  outcome.file = ReadBytes(sim);
  outcome.backup = ReadBytes(scratch / "site.BAK");
  outcome.report = ReadBytes(report);
  return outcome;
}

TEST(ConvertJobsTest, ManyThreadsWriteWhatOneThreadWrites) {
  ScratchFolder scratch;
  const std::string original = MixedSima(25000);
  const std::string quake = (scratch / "quake.par").string();
  WriteBytes(quake, CorrectionFileText(MakeCorrections(36.0, 36 + 0.5 / 60, 139.8125, 139 + 51.75 / 60,
                                                       [](double, double) { return std::vector<double>{0.1, -0.2}; }),
                                       {16, " ", "\r\n"}));
  const std::string heights = (scratch / "heights.par").string();
  WriteBytes(heights, CorrectionFileText(MakeCorrections(35 + 59.5 / 60, 36 + 0.5 / 60, 139.8125, 139 + 51.75 / 60,
                                                         [](double, double) { return std::vector<double>{0.5}; })));
  const std::vector<std::vector<std::string>> runs = {
      {"--par", SmallGrid(), "--zone", "9"},
      {"--par", SmallGrid(), "--zone", "9", "--direction", "jgd2000-to-tokyo", "--digits", "6"},
      {"--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", heights},
      {"--par", SmallGrid(), "--zone", "9", "--then", quake, "--then", heights, "--direction", "jgd2011-to-tokyo"},
  };
  for (const auto& run : runs) {
    std::string name;
    for (const std::string& a : run) name += a + " ";
    SCOPED_TRACE(name);
    auto one = run;
    one.insert(one.end(), {"--jobs", "1"});
    const Outcome serial = Convert(scratch, original, one);
    EXPECT_NE(serial.file, original);
    EXPECT_EQ(serial.backup, original);
    EXPECT_NE(serial.result.err.find("領土外"), std::string::npos);
    for (const char* jobs : {"2", "5"}) {
      SCOPED_TRACE(jobs);
      auto many = run;
      many.insert(many.end(), {"--jobs", jobs});
      const Outcome parallel = Convert(scratch, original, many);
      ExpectSameOutcome(parallel, serial);
    }
    // The default, one thread per core, too.
    const Outcome byDefault = Convert(scratch, original, run);
    EXPECT_EQ(byDefault.result.err, serial.result.err);
    EXPECT_EQ(byDefault.file, serial.file);
    EXPECT_EQ(byDefault.report, serial.report);
  }
}

// A folder of small files and a long one: converted several at a time,
// shown in the order of one thread.
TEST(ConvertJobsTest, FolderOnManyThreadsIsTheFolderOnOne) {
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch / "site";
  std::vector<std::string> names;
  std::vector<std::string> originals;
  for (int k = 0; k < 14; ++k) {
    names.push_back("f" + std::to_string(k) + ".sim");
    originals.push_back(MixedSima(k == 6 ? 12000 : 100 + 17 * k));
  }
  const auto run = [&](const char* jobs) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (std::size_t k = 0; k < names.size(); ++k) WriteBytes(folder / names[k], originals[k]);
    const std::string report = (scratch / "report.csv").string();
    Outcome outcome;
    outcome.result = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--jobs", jobs, "--report", report,
                             folder.string()},
                            scratch.Path());
    for (const std::string& name : names) outcome.file += ReadBytes(folder / name);
    outcome.report = ReadBytes(report);
    return outcome;
  };
  const Outcome one = run("1");
  EXPECT_NE(one.result.err.find("領土外"), std::string::npos);
  for (const char* jobs : {"3", "8"}) {
    SCOPED_TRACE(jobs);
    const Outcome many = run(jobs);
    ExpectSameOutcome(many, one);
  }
}

// With the ledger: every file of a folder converted several at a time is
// recorded once, as on one thread, and a second run skips them all.
TEST(ConvertJobsTest, FolderOnManyThreadsKeepsTheLedger) {
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch / "site";
  std::vector<std::string> names;
  for (int k = 0; k < 12; ++k) names.push_back("f" + std::to_string(k) + ".sim");
  const auto entries = [](const std::string& history) {
    std::size_t count = 0;
    for (const std::string& line : Lines(history)) {
      if (line.find("\xe5\xa4\x89\xe6\x8f\x9b  ") != std::string::npos) ++count;  // "変換  "
    }
    return count;
  };
  std::vector<std::string> converted;
  for (const char* jobs : {"1", "6"}) {
    SCOPED_TRACE(jobs);
    const std::string ledger = (scratch / ("ledger-" + std::string(jobs))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (std::size_t k = 0; k < names.size(); ++k) WriteBytes(folder / names[k], MixedSima(50 + 31 * static_cast<int>(k)));
    const std::vector<std::string> run = {"convert", "--par",  SmallGrid(), "--zone",        "9",
                                          "--jobs",  jobs,     "--ledger",  ledger, folder.string()};
    const CliResult first = RunCli(run, scratch.Path());
    std::string bytes;
    for (const std::string& name : names) bytes += ReadBytes(folder / name);
    converted.push_back(bytes);
    const CliResult history = RunCli({"history", "--ledger", ledger, folder.string()}, scratch.Path());
    EXPECT_EQ(entries(history.out), names.size()) << history.out;
    const CliResult second = RunCli(run, scratch.Path());
    std::string after;
    for (const std::string& name : names) after += ReadBytes(folder / name);
    EXPECT_EQ(after, bytes);  // skipped: converted already
    EXPECT_NE(second.out.find("\xe5\xa4\x89\xe6\x8f\x9b\xe6\xb8\x88\xe3\x81\xbf"), std::string::npos) << second.out;  // "変換済み"
  }
  EXPECT_EQ(converted[1], converted[0]);
}

}  // namespace
}  // namespace tenkova::test
