/*
 * Checks how correction grid files are read, from a single record line up to an engine that holds
 * several loaded grids. The fixture writes text made for the case into a temporary folder,
 * ReadCorrectionGrid turns it into a grid or a message, and the test examines whichever came back.
 * For damaged files the whole message is compared, so a change of wording, of line counting or of
 * the order of the checks shows here. The last test goes through CalcMain and holds that a failed
 * load changes nothing in the engine.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "datum/CorrectionChain.h"
#include "datum/CorrectionGridFile.h"
#include "tests/datum/CorrectionFiles.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::CorrectionFileLayout;
using test::CorrectionFileText;
using test::CorrectionRecord;
using test::TempFolder;

// The mesh 5339-45-57 and its east, north and north-east neighbours; the
// south-west corner of 5339-45-57 lies at 4285/120 deg N, 11177/80 deg E.
constexpr std::int32_t kSw = 53394557, kSe = 53394558, kNw = 53394567, kNe = 53394568;
// Meshes are 1/120 deg high and 1/80 deg wide, so a corner is a whole number of steps. Latitude:
// 53/1.5 deg + 4 x 5' + 5 x 30" = 35.70833 deg = 4285/120. Longitude: 139 deg + 5 x 7.5' + 7 x 45"
// = 139.7125 deg = 11177/80.
constexpr double kSwLat = 4285 / 120.0;
constexpr double kSwLon = 11177 / 80.0;

// The number of values decides their meaning: one is a height correction, two are latitude and
// longitude, three are all of them. Each corner has its own values, so a lookup that takes the
// wrong corner gives a wrong number.
std::vector<CorrectionRecord> FourCorners(int columns) {
  const auto values = [columns](double b, double l, double h) {
    if (columns == 1) return std::vector<double>{h};
    if (columns == 2) return std::vector<double>{b, l};
    return std::vector<double>{b, l, h};
  };
  return {{kSw, values(0.1, -0.2, 1.5)},
          {kSe, values(0.2, -0.3, 1.25)},
          {kNw, values(0.3, -0.4, -0.5)},
          {kNe, values(0.5, -0.6, 0.75)}};
}

class CorrectionGridFileTest : public ::testing::Test {
 protected:
  // Calls without a name reuse grid.par, so within one test the latest text replaces the one
  // before. A test that needs two files side by side has to name them.
  std::filesystem::path Write(const std::string& text, const char* name = "grid.par") {
    const std::filesystem::path path = folder.path() / name;
    test::WriteText(path, text);
    return path;
  }
  TempFolder folder;
};

TEST_F(CorrectionGridFileTest, MeshCornerOfTheFixtureIsWhereItsCodeSays) {
  const MeshPosition m = LatLon2MeshCode(kSwLat, kSwLon);
  EXPECT_EQ(m.Code, kSw);
  // The neighbours come in a fixed order: east (last digit + 1), north (+ 10), north-east (+ 11).
  const auto n = NeighbourMeshCodes(m);
  EXPECT_EQ(n[0].Code, kSe);
  EXPECT_EQ(n[1].Code, kNw);
  EXPECT_EQ(n[2].Code, kNe);
}

// Every layout the family uses: 2 or 16 header lines, one to three values,
// blanks, a tab or commas, CR LF or LF. The values at the south-west corner
// come back as the nearest floats, the header as its lines.
TEST_F(CorrectionGridFileTest, ReadsEveryLayoutOfTheFamily) {
  struct Case {
    const char* name;
    int columns;
    CorrectionFileLayout layout;
  } cases[] = {
      {"horizontal, 2 header lines, blanks, CR LF", 2, {2, "   ", "\r\n"}},
      {"horizontal, 16 header lines, commas, LF", 2, {16, ",", "\n"}},
      {"height, 2 header lines, tab, LF", 1, {2, "\t", "\n"}},
      {"height, 16 header lines, blank and comma, CR LF", 1, {16, " , ", "\r\n"}},
      {"all three, 2 header lines, comma and blank, LF", 3, {2, ", ", "\n"}},
      {"all three, 16 header lines, blanks, CR LF", 3, {16, "  ", "\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CorrectionGridLoad load = ReadCorrectionGrid(Write(CorrectionFileText(FourCorners(c.columns), c.layout)));
    ASSERT_TRUE(load.grid) << load.message;
    const CorrectionGrid& grid = *load.grid;
    EXPECT_EQ(static_cast<int>(grid.Columns()), c.columns);
    EXPECT_EQ(grid.RowCount(), 4);
    std::string header;
    // HeaderText ends each line with a bare LF whichever line end the file used, so the same
    // expected text serves the CR LF and LF layouts.
    for (int i = 1; i <= c.layout.headerLines; ++i) header += "header line " + std::to_string(i) + "\n";
    EXPECT_EQ(grid.HeaderText(), header);
    EXPECT_EQ(grid.CorrectsPosition(), c.columns != 1);
    EXPECT_EQ(grid.CorrectsHeight(), c.columns != 2);

    Correction at;
    // At the south-west corner the other three corners have practically no weight, so the lookup
    // must return that corner's own values.
    ASSERT_TRUE(grid.Lookup(kSwLat, kSwLon, at));
    // (the corner up to the rounding of its latitude and longitude)
    EXPECT_NEAR(at.dB, c.columns == 1 ? 0.0 : static_cast<double>(0.1f), 1e-10);
    // Compared with the float widened to double: 0.1f is about 1.5e-9 away from 0.1, which the
    // tolerance of 1e-10 would not let pass. A correction the file does not carry must come back
    // as 0.
    EXPECT_NEAR(at.dL, c.columns == 1 ? 0.0 : static_cast<double>(-0.2f), 1e-10);
    EXPECT_NEAR(at.dH, c.columns == 2 ? 0.0 : static_cast<double>(1.5f), 1e-10);
  }
}

// Up to the limit, any header is taken as text, even lines with numbers; the
// first line that reads as a record ends it.
TEST_F(CorrectionGridFileTest, HeaderRunsToTheFirstRecord) {
  const std::string records = "53394597 0.1 -0.2\r\n53394598 0.2 -0.3\r\n";
  // Two of these lines come close to a record: "12 3 4" has numbers but no eight-digit code, and
  // "20110311 Tohoku" has eight digits but no value after them.
  std::string header =
      "JGD2000 -> JGD2011 2011/03/11\r\nMeshCode dB(sec) dL(sec)\r\n12 3 4\r\n\r\n20110311 Tohoku\r\n";
  CorrectionGridLoad load = ReadCorrectionGrid(Write(header + records));
  ASSERT_TRUE(load.grid) << load.message;
  EXPECT_EQ(load.grid->HeaderText(), "JGD2000 -> JGD2011 2011/03/11\nMeshCode dB(sec) dL(sec)\n12 3 4\n\n20110311 Tohoku\n");
  EXPECT_EQ(load.grid->RowCount(), 2);

  std::string longest;
  // The longest header still accepted; its first record stands on the line right after the limit.
  for (int i = 0; i < kMaxCorrectionHeaderLines; ++i) longest += "comment\r\n";
  load = ReadCorrectionGrid(Write(longest + records));
  ASSERT_TRUE(load.grid) << load.message;
  EXPECT_EQ(load.grid->RowCount(), 2);

  // One header line more and the record comes too late. The message speaks of 101 lines: the 100 a
  // header may have and the one where a record had to stand.
  load = ReadCorrectionGrid(Write(longest + "one more\r\n" + records));
  EXPECT_FALSE(load.grid);
  EXPECT_NE(load.message.find("先頭101行に記録がありません"), std::string::npos) << load.message;

  // No header at all: the first line is a record.
  load = ReadCorrectionGrid(Write(records));
  ASSERT_TRUE(load.grid) << load.message;
  EXPECT_EQ(load.grid->HeaderText(), "");
}

TEST_F(CorrectionGridFileTest, TrailingBlankLinesAreIgnored) {
  // Both an empty line and one of blanks only are accepted at the end; between records a blank
  // line is refused, as the next test shows.
  const CorrectionGridLoad load = ReadCorrectionGrid(Write("h\r\nh\r\n53394597 0.1 -0.2\r\n\r\n  \r\n"));
  ASSERT_TRUE(load.grid) << load.message;
  EXPECT_EQ(load.grid->RowCount(), 1);
}

// Each refusal names the line and the file.
TEST_F(CorrectionGridFileTest, RefusesDamagedFilesNamingFileAndLine) {
  const std::string header = "h1\r\nh2\r\n";
  const std::string good = "53394597 0.1 -0.2\r\n";
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"a letter in a value", header + good + "53394598 0.2 -0.3x\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"a nine-digit code", header + good + "533945980 0.2 -0.3\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"a seven-digit code", header + good + "5339459 0.2 -0.3\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"four values", header + good + "53394598 0.2 -0.3 1 2\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"a code alone", header + good + "53394598\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"an exponent", header + good + "53394598 2e-1 -0.3\r\n", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"three values after two", header + good + "53394598 0.2 -0.3 1.0\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目の数値は3個ですが、最初の記録は2個です。"},
      {"one value after two", header + good + good + "53394598 0.2\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの5行目の数値は1個ですが、最初の記録は2個です。"},
      {"a blank line between records", header + good + "\r\n" + good, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"a correction of 150 seconds", header + good + "53394598 150 -0.3\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目の補正値が大きすぎます。"},
      {"a height correction of 150 metres", header + "53394597 -150.0\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの3行目の補正値が大きすぎます。"},
      {"a damaged first record", header + "53394597 0.1 -0.2x\r\n" + good, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの3行目が正しくありません。"},
      {"a code that is no mesh code", header + good + "53398000 0.2 -0.3\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目のﾒｯｼｭｺｰﾄﾞは3次ﾒｯｼｭのｺｰﾄﾞではありません。"},
      {"a mesh given twice", header + good + "53394598 0.2 -0.3\r\n" + good,
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの5行目のﾒｯｼｭｺｰﾄﾞは前の記録と重複しています。"},
      // Cut where the reader stops holding it, it would read as 0.
      {"a line over the reader's limit", header + good + "53394598 0.2 -" + std::string(kMaxLineBytes, '0') + "3\r\n",
       "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの4行目が正しくありません。"},
      {"header lines only", header, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙに記録がありません。"},
      {"an empty file", "", "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙに記録がありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is not ASCII, so the comparison below also checks that the path reaches the message
    // as UTF-8.
    const std::filesystem::path path = Write(c.text, "地震.par");
    const CorrectionGridLoad load = ReadCorrectionGrid(path);
    EXPECT_FALSE(load.grid);
    EXPECT_EQ(load.message, std::string(c.message) + "\n" + PathToUtf8(path));
  }
  const CorrectionGridLoad missing = ReadCorrectionGrid(folder.path() / "none.par");
  EXPECT_FALSE(missing.grid);
  // Only the beginning is compared, up to the opening bracket; rfind with position 0 makes this a
  // starts-with test.
  EXPECT_EQ(missing.message.rfind("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙを開けません（", 0), 0u) << missing.message;
  EXPECT_NE(missing.message.find("none.par"), std::string::npos);
}

// The return value is the number of values read, 1 to 3, or 0 for a line that is no record. Signs,
// a missing digit on one side of the point, and blanks, a tab or single commas between fields are
// accepted; exponents, hexadecimal, nan and two commas in a row are not.
TEST_F(CorrectionGridFileTest, ParsesRecordsAndTellsOtherLinesApart) {
  std::int32_t code = 0;
  float v[3];
  EXPECT_EQ(ParseCorrectionRecord("53394597 11.5 -7.25", code, v), 2);
  EXPECT_EQ(code, 53394597);
  EXPECT_EQ(v[0], 11.5f);
  EXPECT_EQ(v[1], -7.25f);
  EXPECT_EQ(ParseCorrectionRecord("  53394597,+.5,-7.,1", code, v), 3);
  EXPECT_EQ(v[0], 0.5f);
  EXPECT_EQ(v[1], -7.0f);
  EXPECT_EQ(v[2], 1.0f);
  EXPECT_EQ(ParseCorrectionRecord("53394597\t-0.01234 ", code, v), 1);
  EXPECT_EQ(v[0], -0.01234f);
  for (const char* line : {"", "MeshCode dB(sec) dL(sec)", "53394597", "53394597 1 2 3 4", "53394597 . 1",
                           "53394597 - 1", "53394597,,1", "53394597 1 nan", "5339459a 1 2", "53394597 0x1"}) {
    EXPECT_EQ(ParseCorrectionRecord(line, code, v), 0) << line;
  }
}

// A refused file among several leaves the engine with the grids it had.
TEST_F(CorrectionGridFileTest, RefusalLeavesTheEngineAsItWas) {
  test::RecordingSink sink;
  CalcMain engine(sink);
  const std::filesystem::path good = Write(CorrectionFileText(FourCorners(2)), "good.par");
  const std::filesystem::path bad = Write("h\r\n53394597 1 x\r\n", "bad.par");
  ASSERT_TRUE(engine.LoadCorrectionGrids({good}).ok);
  ASSERT_EQ(engine.Corrections().size(), 1u);
  // Kept to compare addresses later: equal contents would not show whether the grids had been
  // loaded again, the same address does.
  const CorrectionGrid* before = &engine.Corrections()[0];

  // The good file stands first, so it can be read before the bad one is refused; even then it must
  // not be taken over alone.
  const LoadResult refused = engine.LoadCorrectionGrids({good, bad});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの2行目が正しくありません。\n" + PathToUtf8(bad));
  ASSERT_EQ(engine.Corrections().size(), 1u);
  EXPECT_EQ(&engine.Corrections()[0], before);

  // The files themselves are good, so only their number can cause this refusal.
  const std::vector<std::filesystem::path> tooMany(kMaxCorrectionGrids + 1, good);
  const LoadResult many = engine.LoadCorrectionGrids(tooMany);
  EXPECT_FALSE(many.ok);
  EXPECT_EQ(many.message, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙは16個までです。");
  EXPECT_EQ(engine.Corrections().size(), 1u);

  // Exactly the limit is accepted, and the same file may be given more than once.
  const std::vector<std::filesystem::path> most(kMaxCorrectionGrids, good);
  EXPECT_TRUE(engine.LoadCorrectionGrids(most).ok);
  EXPECT_EQ(engine.Corrections().size(), 16u);
  // An empty list is a valid request: it succeeds and removes the loaded grids.
  EXPECT_TRUE(engine.LoadCorrectionGrids({}).ok);
  EXPECT_TRUE(engine.Corrections().empty());
}

}  // namespace
}  // namespace tenkova
