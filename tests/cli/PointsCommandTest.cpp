// tenkova-cli points: agreement with the engine, the optional fields, lines
// copied through or unreadable, refusals.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch/RequestCheck.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"
#include "common/NumberText.h"
#include "tests/cli/SimaText.h"

namespace tenkova::test {
namespace {

// Runs tenkova-cli points on input text and checks its status and both output streams, mostly
// against lines that ExpectedLine builds with an engine in the test process. An engine keeps slot
// texts from one point to the next, so a test that compares slots takes a fresh TestEngine and
// feeds it the points in input order. The thread and cache tests build no expected lines: they
// compare the bytes of one run with those of another.
std::string MethodName(ConversionMethod method) {
  switch (method) {
    case ConversionMethod::Grid:
      return "grid";
    case ConversionMethod::Fallback:
      return "fallback";
    case ConversionMethod::Failed:
      return "failed";
    case ConversionMethod::NoDatumShift:
      // ExpectedLine still writes the tab before an empty name, so the line would end in an empty
      // column.
      return "";
  }
  return "?";
}

// What points must print for p, computed by the engine in this process.
std::string ExpectedLine(TestEngine& engine, Direction direction, Point p, bool slots, bool method) {
  const NumberPattern six("0.000000");
  // This comes before the slots are read, because the conversion is what fills them.
  const ConvertedPoint c = Expected(engine, direction, p);
  std::string line = six.FormatReference(c.x) + "\t" + six.FormatReference(c.y);
  if (slots) {
    const EngineSlots& s = engine->Slots();
    // This is the column order of --slots: latitude and longitude before X and Y, and within each
    // pair Tokyo before Jgd, whichever way the conversion goes.
    for (const Slot* text : {&s.LatTokyo, &s.LonTokyo, &s.LatJgd, &s.LonJgd, &s.XTokyo, &s.YTokyo, &s.XJgd,
                                    &s.YJgd}) {
      line += "\t" + text->Text();
    }
  }
  // The method is the last column: the third without slots, the eleventh after the eight slot
  // texts.
  if (method) line += "\t" + MethodName(c.method);
  return line;
}

// direction is the word given to the program and value the same direction for the engine. Nothing
// ties the two together, so a new row must keep them in agreement.
struct PointsCase {
  const char* direction;
  Direction value;
  bool slots;
  bool method;
};

TEST(PointsCommandTest, AgreesWithTheEngineInBothDirectionsWithEveryField) {
  ScratchFolder scratch;
  const std::vector<Point> points = {kGridPoints[0], kGridPoints[1], kGridPoints[2], kFarPoint, kEdgePoint,
                                     {-12345.678901234567, 0.5}};
  std::string input;
  // Twelve decimals, as many as the longest coordinate above has, so that the text carries all its
  // digits.
  const NumberPattern full("0.000000000000");
  for (const Point& p : points) input += full.Format(p.x) + " " + full.Format(p.y) + "\n";
  const std::vector<PointsCase> cases = {
      {"tokyo-to-jgd2000", Direction::TokyoToJgd, false, false},
      {"jgd2000-to-tokyo", Direction::JgdToTokyo, false, false},
      {"tokyo-to-jgd2000", Direction::TokyoToJgd, true, true},
      {"jgd2000-to-tokyo", Direction::JgdToTokyo, true, true},
      {"jgd2000-to-tokyo", Direction::JgdToTokyo, false, true},
  };
  for (const PointsCase& c : cases) {
    std::vector<std::string> arguments = {"points", "--par", SmallGrid(), "--zone", "9", "--direction", c.direction};
    if (c.slots) arguments.push_back("--slots");
    if (c.method) arguments.push_back("--method");
    const CliResult result = RunCli(arguments, scratch.Path(), input);
    EXPECT_EQ(result.status, 0) << c.direction << result.err;
    // The program starts anew for each case, so the engine must as well: texts left in its slots
    // by an earlier case would otherwise reach this one.
    TestEngine engine;
    std::string expected;
    for (const Point& p : points) {
      // Parsed from the same text as the program reads.
      const Point read{*ParseNumber(full.Format(p.x)), *ParseNumber(full.Format(p.y))};
      expected += ExpectedLine(engine, c.value, read, c.slots, c.method) + "\n";
    }
    EXPECT_EQ(result.out, expected) << c.direction << " slots " << c.slots << " method " << c.method;
  }
}

TEST(PointsCommandTest, MethodsOfTheFourKindsOfPoint) {
  ScratchFolder scratch;
  // In both directions X 300 is converted by the grid and X 50000 by the fallback. X 1287 fails on
  // the way back to Tokyo; in the forward run only its line is counted, its method is not checked.
  const std::string input = "300 0\n50000 0\n1287 0\n";
  const CliResult forward =
      RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--method"}, scratch.Path(), input);
  const CliResult inverse = RunCli(
      {"points", "--par", SmallGrid(), "--zone", "9", "--direction", "jgd2000-to-tokyo", "--method"}, scratch.Path(),
      input);
  const std::vector<std::string> f = Lines(forward.out);
  const std::vector<std::string> i = Lines(inverse.out);
  ASSERT_EQ(f.size(), 3u);
  ASSERT_EQ(i.size(), 3u);
  EXPECT_TRUE(f[0].ends_with("\tgrid"));
  EXPECT_TRUE(f[1].ends_with("\tfallback"));
  EXPECT_TRUE(i[0].ends_with("\tgrid"));
  EXPECT_TRUE(i[1].ends_with("\tfallback"));
  // A failed point still gets its line, with -9999 in both coordinates, so the output keeps step
  // with the input.
  EXPECT_EQ(i[2], "-9999.000000\t-9999.000000\tfailed");
}

TEST(PointsCommandTest, SeparatorsBlanksTabsAndCommasAllRead) {
  ScratchFolder scratch;
  // Six spellings of one point. The last has a plus sign, a number ending in its dot and a minus
  // zero, and must print the same bytes as 300 and 0.
  const std::string input = "300 0\n300\t0\n300,0\n  300 ,  0  \n300   \t 0\n+300.0,-0.\n";
  const CliResult result = RunCli({"points", "--par", SmallGrid(), "--zone", "9"}, scratch.Path(), input);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  TestEngine engine;
  const std::string line = ExpectedLine(engine, Direction::TokyoToJgd, {300, 0}, false, false) + "\n";
  EXPECT_EQ(result.out, line + line + line + line + line + line);
}

TEST(PointsCommandTest, CommentsAndBlankLinesPassAndUnreadableLinesKeepStep) {
  ScratchFolder scratch;
  const std::string input = "# X Y\r\n\r\n  \r\n300 0\r\n300\r\n300 0 12\r\n1e3 0\r\nabc,0\r\n300,0";
  const CliResult result = RunCli({"points", "--par", SmallGrid(), "--zone", "9"}, scratch.Path(), input);
  // One unreadable line is enough for status 1, although the lines after it are still converted.
  EXPECT_EQ(result.status, 1);
  TestEngine engine;
  const std::string point = ExpectedLine(engine, Direction::TokyoToJgd, {300, 0}, false, false);
  // Lines go out with LF alone, and the last one gets an ending that the input did not have. An
  // unreadable line becomes two stars, so output line n still belongs to input line n.
  EXPECT_EQ(result.out, "# X Y\n\n  \n" + point + "\n*\t*\n*\t*\n*\t*\n*\t*\n" + point + "\n");
  EXPECT_EQ(result.err,
            "5 行目: X と Y を読み取れません\n6 行目: X と Y を読み取れません\n"
            "7 行目: X と Y を読み取れません\n8 行目: X と Y を読み取れません\n");
}

TEST(PointsCommandTest, EngineMessagesGoToStderrAfterTheirCaption) {
  ScratchFolder scratch;
  // 2000 km south of the origin of zone IX: about 17°57' north, outside the
  // territory; the point is still converted.
  const CliResult result =
      RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--method"}, scratch.Path(), "-2000000 0\n");
  // A message from the engine does not by itself make the run fail.
  EXPECT_EQ(result.status, 0);
  TestEngine engine;
  EXPECT_EQ(result.out, ExpectedLine(engine, Direction::TokyoToJgd, {-2000000, 0}, false, true) + "\n");
  EXPECT_EQ(result.err, "TKY2JGD: 入力された緯度 17度56分49.927秒は日本の領土外です。\n");
}

// Several blocks of lines (a block holds some thousands) mixing every kind
// of line: the bytes on both streams and the status must not depend on the
// number of threads.
TEST(PointsCommandTest, ParallelRunWritesTheBytesOfOneThread) {
  ScratchFolder scratch;
  std::string input;
  const NumberPattern full("0.000000");
  for (int i = 0; i < 30000; ++i) {
    const Point p = kGridPoints[i % 3];
    switch (i % 11) {
      case 0:
        input += "# comment " + std::to_string(i) + "\r\n";
        break;
      case 1:
        input += "unreadable\n";
        break;
      case 2:
        input += "-2000000 " + std::to_string(i) + "\n";  // outside the territory: a message
        break;
      case 3:
        input += full.Format(kFarPoint.x) + "," + full.Format(kFarPoint.y + i) + "\n";
        break;
      case 4:
        input += full.Format(kEdgePoint.x) + "\t" + full.Format(kEdgePoint.y) + "\n";
        break;
      default:
        input += full.Format(p.x + i * 1e-3) + " " + full.Format(p.y - i * 1e-3) + "\n";
    }
  }
  for (const char* direction : {"tokyo-to-jgd2000", "jgd2000-to-tokyo"}) {
    const std::vector<std::string> arguments = {"points", "--par",   SmallGrid(), "--zone",  "9",
                                                "--direction", direction, "--slots",   "--method"};
    const CliResult one = RunCli(arguments, scratch.Path(), input);
    // Comments and unreadable lines give a line each as well, hence the full 30000. Without this
    // check two equally short outputs would pass the comparisons below.
    ASSERT_EQ(Lines(one.out).size(), 30000u);
    EXPECT_EQ(one.status, 1);
    for (const char* jobs : {"2", "5"}) {
      std::vector<std::string> parallel = arguments;
      parallel.insert(parallel.end(), {"--jobs", jobs});
      const CliResult many = RunCli(parallel, scratch.Path(), input);
      EXPECT_EQ(many.status, one.status) << direction << " jobs " << jobs;
      // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print both of them,
      // many thousands of lines, on a mismatch.
      EXPECT_TRUE(many.out == one.out) << direction << " jobs " << jobs;
      EXPECT_TRUE(many.err == one.err) << direction << " jobs " << jobs;
    }
  }
}

// The cache folder the runs below use, for the life of one test (the runs
// inherit the variable); put back as ctest set it afterwards.
class CacheFolderVariable {
 public:
  explicit CacheFolderVariable(const std::string& value) {
    // The text is copied at once, since the pointer from getenv may no longer be valid after the
    // variable is set.
    if (const char* before = std::getenv("TENKOVA_CACHE_DIR")) before_ = before;
    Set(value);
  }
  ~CacheFolderVariable() { Set(before_); }
  // A copy would put the old value back a second time, at the end of its own life.
  CacheFolderVariable(const CacheFolderVariable&) = delete;
  CacheFolderVariable& operator=(const CacheFolderVariable&) = delete;

 private:
  static void Set(const std::string& value) {
#ifdef _WIN32
    ::_putenv_s("TENKOVA_CACHE_DIR", value.c_str());
#else
    ::setenv("TENKOVA_CACHE_DIR", value.c_str(), 1);
#endif
  }
  std::string before_;
};

// The same bytes, messages and status from the text, from the grid cache,
// with the cache off and with a cache folder that cannot be made.
TEST(PointsCommandTest, SameOutputWithAndWithoutTheGridCache) {
  ScratchFolder scratch;
  std::string input;
  for (int i = 0; i < 40; ++i) {
    const Point p = i % 4 == 3 ? kFarPoint : kGridPoints[i % 3];
    input += std::to_string(p.x + i * 0.125) + " " + std::to_string(p.y - i * 0.25) + "\n";
  }
  // These two lines bring a message and a failing status into the comparison, not just
  // coordinates.
  input += "-2000000 0\nunreadable\n";
  // A path below a plain file cannot become a folder, whatever permissions the user running the
  // test has.
  const auto blocker = scratch.Path() / "a-file";
  WriteBytes(blocker, "x");
  for (const char* direction : {"tokyo-to-jgd2000", "jgd2000-to-tokyo"}) {
    const std::vector<std::string> arguments = {"points", "--par", SmallGrid(), "--zone", "9",
                                                "--direction", direction, "--slots", "--method"};
    // Declared outside the block because the runs without a usable cache are compared with it too.
    CliResult first;
    {
      const CacheFolderVariable cache((scratch.Path() / "cache").string());
      first = RunCli(arguments, scratch.Path(), input);
      EXPECT_EQ(first.status, 1);
      // Without this check a cache that was never written would go unnoticed, as the next run
      // would simply read the text again. is_empty throws if the folder does not exist, which
      // fails the test as well.
      EXPECT_FALSE(std::filesystem::is_empty(scratch.Path() / "cache"));
      const CliResult cached = RunCli(arguments, scratch.Path(), input);
      EXPECT_EQ(cached.status, first.status);
      EXPECT_TRUE(cached.out == first.out) << direction;
      EXPECT_TRUE(cached.err == first.err) << direction;
    }
    for (const std::string& folder : {std::string(), (blocker / "below").string()}) {
#ifdef _WIN32
      if (folder.empty()) continue;  // an empty value removes the variable there
#endif
      const CacheFolderVariable cache(folder);
      const CliResult other = RunCli(arguments, scratch.Path(), input);
      EXPECT_EQ(other.status, first.status) << "cache folder \"" << folder << "\"";
      EXPECT_TRUE(other.out == first.out) << "cache folder \"" << folder << "\"";
      EXPECT_TRUE(other.err == first.err) << "cache folder \"" << folder << "\"";
    }
  }
}

TEST(PointsCommandTest, JobsOutsideOneTo64IsAUsageError) {
  ScratchFolder scratch;
  // 0 and 65 are the nearest values outside the limits.
  for (const char* jobs : {"0", "-1", "65", "x"}) {
    const CliResult result =
        RunCli({"points", "--par", SmallGrid(), "--zone", "9", "--jobs", jobs}, scratch.Path(), "300 0\n");
    // Status 2 sets a wrong command line apart from the 1 of refused files or unreadable lines.
    EXPECT_EQ(result.status, 2) << jobs;
    EXPECT_EQ(result.out, "") << jobs;
  }
}

TEST(PointsCommandTest, RefusalsPrintTheCheckMessages) {
  ScratchFolder scratch;
  struct Case {
    std::string par;
    std::string zone;
    std::string_view message;
  };
  // Each row has a single fault, a missing grid with a good zone or a good grid with a bad zone,
  // so the message expected does not depend on which check comes first.
  const std::vector<Case> cases = {
      {(scratch / "none.par").string(), "9", request_text::kNoParameterFile},
      {SmallGrid(), "0", request_text::kNoZone},
      {SmallGrid(), "20", request_text::kNoZone},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli({"points", "--par", c.par, "--zone", c.zone}, scratch.Path(), "300 0\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(c.message) + "\n");
  }
}

}  // namespace
}  // namespace tenkova::test
