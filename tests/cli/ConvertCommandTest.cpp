// tenkova-cli convert: refusals, single-file and folder runs, the files on
// disk and the texts on both outputs.

#include <gtest/gtest.h>

#include <set>

#include "batch/RequestCheck.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/cli/SimaText.h"

namespace tenkova::test {
namespace {

// The tests pass a command line to RunCli with a scratch folder, then compare the exit status,
// both output streams and the bytes on disk. These three grid records are the usual input:
// SimaFile writes them as the text of a file, and ConvertedSimaFile gives the text expected for a
// direction and a number of digits. A run rewrites its input in place, so a test that checks a
// backup or a refusal keeps the original bytes first. The refusal tests also look for a backup,
// since one would betray a run that went further than it should.
const std::vector<SimaRecord> kGridRecords = {
    {"1", kKijunten + "1", kGridPoints[0]},
    {"2", "P2", kGridPoints[1]},
    {"3", kTraverse, kGridPoints[2]},
};

// Names no direction, so runs built here take the default, which the comparisons with
// Direction::TokyoToJgd pin down. The target goes last, as the one argument without an option
// name.
std::vector<std::string> Convert(const std::string& par, const std::string& zone, const std::string& digits,
                                 const std::string& target) {
  return {"convert", "--par", par, "--zone", zone, "--digits", digits, target};
}

// One row of the refusal table. Zone and digits are texts, not numbers, so that input such as "IX"
// or "abc" reaches the command as typed.
struct Refusal {
  const char* name;
  std::string par;
  std::string zone;
  std::string digits;
  // True sends the run to none.sim, which is never written.
  bool missingTarget;
  // A view owns no characters, so a row needs a message text that outlives the loop.
  std::string_view message;
};

TEST(ConvertCommandTest, EachRefusalPrintsItsCheckMessageAndTouchesNothing) {
  ScratchFolder scratch;
  const std::string sim = (scratch / "a.sim").string();
  const std::string original = SimaFile(kGridRecords);
  WriteBytes(sim, original);
  const std::string missing = (scratch / "none.par").string();
  // Rows with several mistakes fix the order of the checks: parameter file, zone, digits, target.
  // The second row has all four wrong (none.par, zone 0, digits 7, no target) and must still name
  // the parameter file; "x" with "abc" must name the zone, and "300" with a missing target the
  // digits.
  const std::vector<Refusal> refusals = {
      {"parameter file missing", missing, "9", "4", false, request_text::kNoParameterFile},
      {"parameter file missing comes before every other problem", missing, "0", "7", true,
       request_text::kNoParameterFile},
      {"zone 0", SmallGrid(), "0", "4", false, request_text::kNoZone},
      {"zone 20", SmallGrid(), "20", "4", false, request_text::kNoZone},
      {"zone as a numeral", SmallGrid(), "IX", "4", false, request_text::kNoZone},
      {"zone before digits", SmallGrid(), "x", "abc", false, request_text::kNoZone},
      {"digits 7", SmallGrid(), "9", "7", false, request_text::kBadDigits},
      {"digits 1", SmallGrid(), "9", "1", false, request_text::kBadDigits},
      {"digits abc", SmallGrid(), "9", "abc", false, request_text::kBadDigits},
      {"digits before target", SmallGrid(), "9", "300", true, request_text::kBadDigits},
      {"target missing", SmallGrid(), "9", "4", true, request_text::kNoSimaFile},
  };
  for (const Refusal& r : refusals) {
    const std::string target = r.missingTarget ? (scratch / "none.sim").string() : sim;
    const CliResult result = RunCli(Convert(r.par, r.zone, r.digits, target), scratch.Path());
    EXPECT_EQ(result.status, 1) << r.name;
    EXPECT_EQ(result.out, "") << r.name;
    // Exact equality: a second message for a row with several mistakes would fail here too.
    EXPECT_EQ(result.err, std::string(r.message) + "\n") << r.name;
  }
  // The rows share one a.sim, so a single look after the loop covers them all; a failure here does
  // not say which row wrote to the file.
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

TEST(ConvertCommandTest, OneFileIsConvertedWithItsBackupAndStatusTexts) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  const std::string original = SimaFile(kGridRecords);
  WriteBytes(sim, original);
  const CliResult result = RunCli(Convert(SmallGrid(), "9", "4", sim.string()), scratch.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");  // not a terminal: no progress bar either
  const std::string path = sim.string();
  // The four counts sort the records of the file by outcome; all three lie on the grid, hence 3,
  // 0, 0, 0.
  EXPECT_EQ(result.out, path + " を変換中...\n" + path + " を変換しました\n" + path +
                            ": grid 3, fallback 0, failed 0, unchanged 0\n");
  EXPECT_EQ(ReadBytes(sim), ConvertedSimaFile(kGridRecords, Direction::TokyoToJgd, 4));
  // The backup takes the name of the file with .BAK in place of .sim and holds the input byte for
  // byte.
  EXPECT_EQ(ReadBytes(scratch / "a.BAK"), original);
}

TEST(ConvertCommandTest, DirectionDigitsAndDeleteBackupReachTheRun) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  WriteBytes(sim, SimaFile(kGridRecords));
  // Six digits are more than the four the confirmation speaks of, so this run goes through the
  // question as well as the three options.
  const CliResult result = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--digits", "6", "--direction",
                                   "jgd2000-to-tokyo", "--delete-backup", sim.string()},
                                  scratch.Path());
  EXPECT_EQ(result.status, 0);
  // The confirmation is printed on one line and answered with OK.
  EXPECT_EQ(result.err,
            "国土地理院技術資料では、小数以下 4 桁までしか保証されていません "
            "表記桁数のみ指定桁に合わせます。よろしいですか？\n");
  EXPECT_EQ(ReadBytes(sim), ConvertedSimaFile(kGridRecords, Direction::JgdToTokyo, 6));
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

TEST(ConvertCommandTest, DigitsTextIsRoundedAsTheWindowRoundsIt) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  WriteBytes(sim, SimaFile(kGridRecords));
  // The zone is accepted with blanks around it, and 2.5 digits become 2. Rounding halves upwards
  // would give 3 and other bytes in the file.
  const CliResult result = RunCli(Convert(SmallGrid(), " 9 ", "2.5", sim.string()), scratch.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadBytes(sim), ConvertedSimaFile(kGridRecords, Direction::TokyoToJgd, 2));
}

TEST(ConvertCommandTest, FileWithoutCoordinatesIsLeftAloneAndFails) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  const std::string original = SimaFile({});
  WriteBytes(sim, original);
  const CliResult result = RunCli(Convert(SmallGrid(), "9", "4", sim.string()), scratch.Path());
  EXPECT_EQ(result.status, 1);
  // The file is turned down before the "converting" line is printed, so the output stays empty.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "指示された SIMA ﾌｧｲﾙの中には座標ﾃﾞｰﾀが含まれていません\n");
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

// Two causes with two messages: a folder holding no SIMA file at all, and one whose only SIMA file
// has no coordinate records.
TEST(ConvertCommandTest, EmptyFolderAndFolderWithoutCoordinatesFail) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch / "empty");
  const CliResult empty = RunCli(Convert(SmallGrid(), "9", "4", (scratch / "empty").string()), scratch.Path());
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "指示されたﾌｫﾙﾀﾞ内に SIMA ﾌｧｲﾙが見つかりません\n");

  std::filesystem::create_directory(scratch / "bare");
  WriteBytes(scratch / "bare" / "b.sim", SimaFile({}));
  const CliResult bare = RunCli(Convert(SmallGrid(), "9", "4", (scratch / "bare").string()), scratch.Path());
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(bare.err, "座標ﾃﾞｰﾀを含んだ SIMA ﾌｧｲﾙが見つかりません\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "bare" / "b.BAK"));
}

TEST(ConvertCommandTest, FolderRunConvertsEverySimFileAndCountsEachFile) {
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch / "data";
  std::filesystem::create_directory(folder);
  const std::vector<SimaRecord> one = {kGridRecords[0], kGridRecords[1]};
  const std::vector<SimaRecord> two = {kGridRecords[2]};
  WriteBytes(folder / "one.sim", SimaFile(one));
  // The extension in capitals must be found too, even where the file system tells capitals from
  // small letters.
  WriteBytes(folder / "TWO.SIM", SimaFile(two));
  // The content is a valid coordinate record, so only the extension keeps this file out of the
  // run.
  WriteBytes(folder / "notes.txt", "A01,1,P1,300.000,0.000,\r\n");
  const CliResult result = RunCli(Convert(SmallGrid(), "9", "3", folder.string()), scratch.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = Lines(result.out);
  // The run's texts, then one count line per converted file.
  ASSERT_EQ(lines.size(), 6u) << result.out;
  // Three lines come before the total and the two count lines after it. The index relies on the
  // ASSERT above, which ends the test if there are fewer lines.
  EXPECT_EQ(lines[3], "2 本のﾌｧｲﾙを変換しました");
  // A set, so that the test does not depend on which file comes first. It drops repeats, but the
  // fixed number of six lines still limits them.
  const std::set<std::string> counts(lines.begin(), lines.end());
  EXPECT_EQ(counts.count((folder / "one.sim").string() + " を変換中..."), 1u);
  EXPECT_EQ(counts.count((folder / "TWO.SIM").string() + " を変換中..."), 1u);
  EXPECT_EQ(counts.count((folder / "one.sim").string() + ": grid 2, fallback 0, failed 0, unchanged 0"), 1u);
  EXPECT_EQ(counts.count((folder / "TWO.SIM").string() + ": grid 1, fallback 0, failed 0, unchanged 0"), 1u);
  EXPECT_EQ(ReadBytes(folder / "one.sim"), ConvertedSimaFile(one, Direction::TokyoToJgd, 3));
  EXPECT_EQ(ReadBytes(folder / "TWO.SIM"), ConvertedSimaFile(two, Direction::TokyoToJgd, 3));
  EXPECT_EQ(ReadBytes(folder / "notes.txt"), "A01,1,P1,300.000,0.000,\r\n");
}

TEST(ConvertCommandTest, FailedAndUnchangedRecordsMakeTheRunFail) {
  ScratchFolder scratch;
  const std::filesystem::path folder = scratch / "data";
  std::filesystem::create_directory(folder);
  // E1 sits at the edge of the grid, where the way back fails, while G2 converts: one grid and one
  // failed.
  WriteBytes(folder / "edge.sim", SimaFile({{"1", "E1", kEdgePoint}, {"2", "G2", kGridPoints[0]}}));
  // "abc" is no number, so the first record is left unchanged; the second converts.
  WriteBytes(folder / "text.sim", "A01,1,P1,abc,0.000,\r\nA01,2,P2,300.000,0.000,\r\n");
  // No --digits here: the four decimals looked for at the end of the test are the default.
  const CliResult result = RunCli({"convert", "--par", SmallGrid(), "--zone", "9", "--direction", "jgd2000-to-tokyo",
                                   folder.string()},
                                  scratch.Path());
  // Both files are written and counted as converted, yet one failed or unchanged record is enough
  // for status 1.
  EXPECT_EQ(result.status, 1);
  // The set needs begin and end of the same vector; two calls of Lines would hand it iterators of
  // two different temporaries.
  const std::set<std::string> lines = [&] {
    const std::vector<std::string> v = Lines(result.out);
    return std::set<std::string>(v.begin(), v.end());
  }();
  EXPECT_EQ(lines.count((folder / "edge.sim").string() + ": grid 1, fallback 0, failed 1, unchanged 0"), 1u);
  EXPECT_EQ(lines.count((folder / "text.sim").string() + ": grid 1, fallback 0, failed 0, unchanged 1"), 1u);
  EXPECT_EQ(lines.count("2 本のﾌｧｲﾙを変換しました"), 1u);
  EXPECT_NE(result.err, "");  // the run's end-of-run message about those records
  // A message printed with its CR LF breaks intact would leave a carriage return here.
  EXPECT_EQ(result.err.find('\r'), std::string::npos);
  // The backups stay for files whose records were not all converted.
  EXPECT_TRUE(std::filesystem::exists(folder / "edge.BAK"));
  EXPECT_TRUE(std::filesystem::exists(folder / "text.BAK"));
  const std::string edge = ReadBytes(folder / "edge.sim");
  // A failed record gets -9999 for both coordinates while the field after them stays. The
  // converted file no longer holds the old position, which is why the backup matters.
  EXPECT_NE(edge.find("A01,1,E1,-9999.0000,-9999.0000,12.345,\r\n"), std::string::npos);
}

TEST(ConvertCommandTest, RefusedParameterFileStopsBeforeAnyFile) {
  ScratchFolder scratch;
  const std::filesystem::path sim = scratch / "a.sim";
  const std::string original = SimaFile(kGridRecords);
  WriteBytes(sim, original);
  const std::filesystem::path par = scratch / "broken.par";
  // The file exists, so it passes the check for a missing parameter file and fails only when read:
  // the third line has words where the others of a grid have numbers.
  WriteBytes(par, "header\r\nheader\r\n54390605 eleven twelve\r\n");
  const CliResult result = RunCli(Convert(par.string(), "9", "4", sim.string()), scratch.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  // Only the file name is looked for, which leaves the wording of the read error free to change.
  EXPECT_NE(result.err.find("broken.par"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

}  // namespace
}  // namespace tenkova::test
