// The command line itself: version, help, usage errors.

#include <gtest/gtest.h>

#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/cli/TestEngine.h"

namespace tenkova::test {
namespace {

TEST(CommandLineTest, VersionPrintsTheVersionNumber) {
  ScratchFolder scratch;
  const CliResult result = RunCli({"--version"}, scratch.Path());
  EXPECT_EQ(result.status, 0);
  // The whole output is compared, so a new version number in the program needs a change here too.
  EXPECT_EQ(result.out, "1.4\n");
  EXPECT_EQ(result.err, "");
}

TEST(CommandLineTest, HelpNamesBothCommandsAndEveryOption) {
  ScratchFolder scratch;
  const CliResult top = RunCli({"--help"}, scratch.Path());
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("convert"), std::string::npos);
  EXPECT_NE(top.out.find("points"), std::string::npos);
  const CliResult convert = RunCli({"convert", "--help"}, scratch.Path());
  EXPECT_EQ(convert.status, 0);
  // Searching for substrings leaves the wording of the help free; a new option is covered only
  // once it is listed here.
  for (const char* option : {"--par", "--zone", "--digits", "--direction", "--delete-backup", "--report", "TARGET"}) {
    EXPECT_NE(convert.out.find(option), std::string::npos) << option;
  }
  const CliResult points = RunCli({"points", "--help"}, scratch.Path());
  EXPECT_EQ(points.status, 0);
  for (const char* option : {"--par", "--zone", "--direction", "--slots", "--method"}) {
    EXPECT_NE(points.out.find(option), std::string::npos) << option;
  }
}

TEST(CommandLineTest, UsageErrorsExitWithTwoAndTouchNothing) {
  ScratchFolder scratch;
  const std::string sim = (scratch / "a.sim").string();
  const std::string original = "A01,1,P1,300.0000,0.0000,\r\n";
  WriteBytes(sim, original);
  const std::string par = SmallGrid();
  // Each entry has one mistake: no command or an unknown one, a missing --par, --zone or target, a
  // bad direction word, an unknown option, a second target. The other arguments are well formed,
  // so status 2 points to that mistake.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"transform"},
      {"convert", "--zone", "9", sim},
      {"convert", "--par", par, sim},
      {"convert", "--par", par, "--zone", "9"},
      {"convert", "--par", par, "--zone", "9", "--direction", "east", sim},
      {"convert", "--par", par, "--zone", "9", "--colour", sim},
      {"convert", "--par", par, "--zone", "9", sim, "extra.sim"},
      {"points", "--zone", "9"},
      {"points", "--par", par},
      {"points", "--par", par, "--zone", "9", "--direction", "tokyo"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    // The input is a readable point, so a points run that started anyway would print a result and
    // fail the empty-output check.
    const CliResult result = RunCli(arguments, scratch.Path(), "300 0\n");
    // EXPECT lets the loop go on after a failure, so the joined arguments tell which case failed.
    std::string shown;
    for (const std::string& a : arguments) shown += a + " ";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_NE(result.err, "") << shown;
  }
  // One check after the loop covers all cases, since nothing rewrites the file between them.
  EXPECT_EQ(ReadBytes(sim), original);
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.BAK"));
}

}  // namespace
}  // namespace tenkova::test
