// Reading parameter files made for each case: the rows are the records as
// written, the corrections the nearest floats of their decimals (checked
// against from_chars), and each refusal names the file and its line.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/ContentHash.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/CalcMain.h"
#include "datum/LoadParameterFile.h"
#include "tests/datum/TestGrid.h"
#include "tests/projection/RecordingSink.h"

namespace tenkova {
namespace {

using test::TempFolder;
using test::WriteText;

const char* kHeader = "header one 53394597 1 2\r\nheader two\r\n";

TEST(ParseParameterRecord, SeparatorsAndValues) {
  struct Case {
    const char* line;
    bool ok;
    std::int32_t code;
    float dB, dL;
  } cases[] = {
      {"53394597 11.5 -7.25", true, 53394597, 11.5f, -7.25f},
      {"  53394597   11.5    -7.25  ", true, 53394597, 11.5f, -7.25f},
      {"53394597,11.5,-7.25", true, 53394597, 11.5f, -7.25f},
      {"53394597, 11.5 , -7.25", true, 53394597, 11.5f, -7.25f},
      {"53394597\t+11.5\t-7.", true, 53394597, 11.5f, -7.0f},
      {"5339 .5 -0.123456789", true, 5339, 0.5f, -0.123456789f},
      {"53394597 11.5", false, 0, 0, 0},
      {"53394597 11.5 -7.25 3", false, 0, 0, 0},
      {"533945970 11.5 -7.25", false, 0, 0, 0},
      {"5339459a 11.5 -7.25", false, 0, 0, 0},
      {"53394597 1e1 -7.25", false, 0, 0, 0},
      {"53394597 11.5 -", false, 0, 0, 0},
      {"53394597 11.5,,-7.25", false, 0, 0, 0},
      {"-53394597 11.5 -7.25", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::int32_t code = 0;
    float dB = 0, dL = 0;
    ASSERT_EQ(ParseParameterRecord(c.line, code, dB, dL), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(dB, c.dB);
    EXPECT_EQ(dL, c.dL);
  }
}

// The corrections read as from_chars reads them: short decimals (the usual
// records, read by a quotient of exact floats), decimals around 2^24 digits
// and ten decimals where that stops, leading zeros, and long ones.
TEST(ParseParameterRecord, CorrectionsAreTheNearestFloats) {
  std::mt19937_64 random(24);
  std::vector<std::string> texts = {"0",          "0.0",        "-0.000",      "16777215",   "16777216",
                                    "16777217",   "1.6777217",  "0.0000000001", "0.00000000001", "-999.99999",
                                    "000000000000000012.5", "3.4028235e38", "340282356779733661637539395458142568448",
                                    "1.00000005960464477539062500001"};
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> digit(0, 9);
  // Few significant digits behind many decimals: k / 10^d with k around 2^24.
  std::uniform_int_distribution<std::uint32_t> small(0, std::uint32_t{1} << 25);
  for (int i = 0; i < 100000; ++i) {
    std::string k = std::to_string(small(random));
    const std::size_t d = static_cast<std::size_t>(length(random));
    if (k.size() <= d) k = std::string(d - k.size() + 1, '0') + k;
    texts.push_back(k.substr(0, k.size() - d) + "." + k.substr(k.size() - d));
  }
  for (int i = 0; i < 200000; ++i) {
    std::string t = i % 2 ? "-" : "";
    const int whole = length(random) % 5;
    const int decimals = length(random);
    for (int j = 0; j < whole; ++j) t += static_cast<char>('0' + digit(random));
    if (whole == 0 || decimals > 0 || i % 3 == 0) t += '.';
    for (int j = 0; j < decimals; ++j) t += static_cast<char>('0' + digit(random));
    if (whole == 0 && decimals == 0) t += '7';
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    std::int32_t code = 0;
    float dB = 0, dL = 0;
    const bool ok = ParseParameterRecord("53394597 " + t + " " + t, code, dB, dL);
    const bool negative = t.front() == '-';
    float expected = 0;
    const char* first = t.data() + (negative ? 1 : 0);
    const auto r = std::from_chars(first, t.data() + t.size(), expected, std::chars_format::fixed);
    const bool readable = r.ec == std::errc() && r.ptr == t.data() + t.size();
    ASSERT_EQ(ok, readable) << t;
    if (!ok) continue;
    if (negative) expected = -expected;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(dB), std::bit_cast<std::uint32_t>(expected)) << t;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(dL), std::bit_cast<std::uint32_t>(expected)) << t;
  }
}

TEST(ReadParameterFile, CorrectionsUpToTheBoundAreTaken) {
  TempFolder folder;
  const auto path = folder.path() / "grid.par";
  WriteText(path, std::string(kHeader) + "53394597 100 -100\r\n53394598 -99.99999 0\r\n");
  const ParameterFileLoad load = ReadParameterFile(path);
  ASSERT_TRUE(load.table) << load.message;
  EXPECT_EQ(load.table->dB(0), 100.0f);
  EXPECT_EQ(load.table->dL(0), -100.0f);
}

TEST(ReadParameterFile, SkipsTwoHeaderLinesAndTrailingBlankLines) {
  TempFolder folder;
  const auto path = folder.path() / "grid.par";
  WriteText(path, std::string(kHeader) + "53394597 11.5 -7.25\r\n53394598 1 2\n\r\n   \r\n\r\n");
  const ParameterFileLoad load = ReadParameterFile(path);
  ASSERT_TRUE(load.table) << load.message;
  ASSERT_EQ(load.table->RowCount(), 2);
  EXPECT_EQ(load.table->MeshCode(0), 53394597);
  EXPECT_EQ(load.table->dB(0), 11.5f);
  EXPECT_EQ(load.table->dL(0), -7.25f);
  EXPECT_EQ(load.table->FindRow(53394598, 0), 1);
}

TEST(ReadParameterFile, RefusesBadFilesNamingFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string fragment;
  } cases[] = {
      {"malformed record", std::string(kHeader) + "53394597 11.5 -7.25\r\n53394598 x 2\r\n", "4行目"},
      {"blank line inside the records", std::string(kHeader) + "53394597 11.5 -7.25\r\n\r\n53394598 1 2\r\n", "4行目"},
      {"no record", std::string(kHeader) + "\r\n", "記録がありません"},
      // 16777215" would move every point by hundreds of kilometres and more.
      {"absurd correction", std::string(kHeader) + "53394597 11.5 -7.25\r\n53394598 16777215 2\r\n",
       "4行目の補正量が大きすぎます (±100 秒まで)"},
      {"absurd negative correction", std::string(kHeader) + "53394597 11.5 -100.00001\r\n",
       "3行目の補正量が大きすぎます"},
      {"line over the reader's limit",
       std::string(kHeader) + "53394597 11.5 -7.25\r\n53394598 1 " + std::string(kMaxLineBytes, '0') + "2\r\n",
       "4行目が正しくありません"},
      {"header only, one line", "only one line", "記録がありません"},
      {"empty file", "", "記録がありません"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Through PathFromUtf8: a narrow literal would be taken byte by byte on
    // Windows, not as UTF-8, and name another file.
    const auto path = folder.path() / PathFromUtf8("パラメータ.par");
    WriteText(path, c.text);
    const ParameterFileLoad load = ReadParameterFile(path);
    EXPECT_FALSE(load.table);
    EXPECT_NE(load.message.find(c.fragment), std::string::npos) << load.message;
    EXPECT_NE(load.message.find("パラメータ.par"), std::string::npos) << load.message;
  }
  const ParameterFileLoad missing = ReadParameterFile(folder.path() / "missing.par");
  EXPECT_FALSE(missing.table);
  EXPECT_NE(missing.message.find("missing.par"), std::string::npos);
}

std::string ManyRecords(int count) {
  std::string text = kHeader;
  text.reserve(static_cast<std::size_t>(count) * 20 + 64);
  for (int i = 0; i < count; ++i) text += std::to_string(10000000 + i) + " 1.5 -2.5\n";
  return text;
}

TEST(ReadParameterFile, HoldsExactlyTheCapacity) {
  TempFolder folder;
  const auto full = folder.path() / "full.par";
  WriteText(full, ManyRecords(GridParameterTable::kCapacity));
  const ParameterFileLoad load = ReadParameterFile(full);
  ASSERT_TRUE(load.table) << load.message;
  EXPECT_EQ(load.table->RowCount(), 500000);
  EXPECT_EQ(load.table->FindRow(10000000 + 499999, 0), 499999);

  const auto over = folder.path() / "over.par";
  WriteText(over, ManyRecords(GridParameterTable::kCapacity + 1));
  const ParameterFileLoad refused = ReadParameterFile(over);
  EXPECT_FALSE(refused.table);
  EXPECT_NE(refused.message.find("500000件を超えています"), std::string::npos) << refused.message;
}

// The loader reads the usual records in one pass of its own and hands every
// other line to ParseParameterRecord: whatever the line, the file's verdict
// and values must be those of ParseParameterRecord on that line. Lines are
// drawn from pieces that sit on the edges of both readers (digit counts
// around 8 and 2^24, signs, points, blanks, tabs, commas, a NUL, letters),
// with every line end, read in blocks from 1 byte (a line straddles every
// block edge) to a whole block.
TEST(ReadParameterFile, EveryLineReadAsParseParameterRecordReadsIt) {
  const std::vector<std::string> codes = {"53394597", "5339459", "1", "00000001", "533945970", "", "5339x597",
                                          "+5339", "99999999"};
  const std::vector<std::string> numbers = {
      "11.5",     "-7.25",     "-13.43794", "16777215",  "16777216",  "1677721.6", "-0.0000001", "0.12345678",
      "12345678", "1234567.8", "+.5",       "5.",        ".",         "-",         "",          "1e1",
      "12.345678901", "-000000000012.5", "0.1234567890", "9999999.9", "1.5x"};
  const std::vector<std::string> separators = {" ", "   ", "\t", ",", " , ", ",,", "", " \t,\t "};
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", ""};
  std::mt19937 random(20240611);
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  TempFolder folder;
  const auto path = folder.path() / "lines.par";
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    if (random() % 4 == 0) line += ' ';
    for (const auto* piece : {&codes, &separators, &numbers, &separators, &numbers}) line += pick(*piece);
    if (random() % 4 == 0) line += " \t";
    if (random() % 50 == 0) line.insert(random() % (line.size() + 1), 1, '\0');
    const std::string end = pick(ends);
    // The line twice, so that a verdict on the first is also one on a
    // line in the middle of the file.
    std::string text = kHeader;
    for (const std::string& piece : {line, end.empty() ? std::string("\n") : end, line, end}) text += piece;
    WriteText(path, text);
    std::int32_t code = 0;
    float dB = 0, dL = 0;
    // A record is taken when it reads and its corrections are plausible.
    const bool ok = ParseParameterRecord(line, code, dB, dL) && std::fabs(dB) <= kMaxPlausibleCorrection &&
                    std::fabs(dL) <= kMaxPlausibleCorrection;
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{1} << 20}) {
      SCOPED_TRACE("line \"" + line + "\", block " + std::to_string(block));
      const ParameterFileLoad load = ReadParameterFile(path, block);
      ASSERT_EQ(static_cast<bool>(load.table), ok) << load.message;
      if (!ok) {
        EXPECT_NE(load.message.find("3行目"), std::string::npos) << load.message;
        continue;
      }
      ASSERT_EQ(load.table->RowCount(), 2);
      for (std::int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(load.table->MeshCode(row), code);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(load.table->dB(row)), std::bit_cast<std::uint32_t>(dB));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(load.table->dL(row)), std::bit_cast<std::uint32_t>(dL));
      }
    }
  }
}

// Lines straddling the read blocks: the same table whatever the block size,
// and the content hash of the bytes read.
TEST(ReadParameterFile, SameTableWhateverTheReadBlock) {
  TempFolder folder;
  const auto path = folder.path() / "grid.par";
  std::string text = kHeader;
  for (int i = 0; i < 2000; ++i) {
    text += std::to_string(53390000 + i) + (i % 3 ? "   " : ",") + std::to_string(i % 97) + "." +
            std::to_string(i % 13) + "  -" + std::to_string(i % 89) + (i % 5 ? ".25" : "") +
            (i % 7 == 0 ? "\r" : i % 7 == 1 ? "\n" : "\r\n");
  }
  WriteText(path, text);
  const ParameterFileLoad whole = ReadParameterFile(path);
  ASSERT_TRUE(whole.table) << whole.message;
  EXPECT_EQ(whole.contentHash, HashBytes128(text.data(), text.size()));
  for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{29}, std::size_t{4096}}) {
    SCOPED_TRACE(block);
    const ParameterFileLoad load = ReadParameterFile(path, block);
    ASSERT_TRUE(load.table) << load.message;
    ASSERT_EQ(load.table->RowCount(), 2000);
    EXPECT_EQ(load.contentHash, whole.contentHash);
    for (std::int32_t row = 0; row < 2000; ++row) {
      ASSERT_EQ(load.table->MeshCode(row), whole.table->MeshCode(row));
      ASSERT_EQ(load.table->dB(row), whole.table->dB(row));
      ASSERT_EQ(load.table->dL(row), whole.table->dL(row));
    }
  }
}

// A refused load leaves the engine as it was; a shorter file after a longer
// one replaces the grid completely.
TEST(CalcMainLoad, RefusalKeepsTheEngineAndShorterFileReplacesTheGrid) {
  TempFolder folder;
  const auto good = folder.path() / "good.par";
  const auto bad = folder.path() / "bad.par";
  const auto shorter = folder.path() / "shorter.par";
  test::WriteParameterFile(good, test::MakeGrid(35.9, 36.1, 139.7, 140.0, test::SmoothField));
  WriteText(bad, std::string(kHeader) + "53394597 11.5\r\n");
  test::WriteParameterFile(shorter, {{53394597, 1, 2}});

  test::RecordingSink sink;
  CalcMain engine(sink);
  ASSERT_TRUE(engine.LoadParameterFile(good).ok);
  engine.SetZoneNumber(9);
  const ConvertedPoint before = engine.ConvertTokyoToJgd(1000, 2000);
  EXPECT_EQ(before.method, ConversionMethod::Grid);

  const LoadResult refused = engine.LoadParameterFile(bad);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("3行目"), std::string::npos) << refused.message;
  const ConvertedPoint after = engine.ConvertTokyoToJgd(1000, 2000);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.method, ConversionMethod::Grid);

  ASSERT_TRUE(engine.LoadParameterFile(shorter).ok);
  EXPECT_EQ(engine.ConvertTokyoToJgd(1000, 2000).method, ConversionMethod::Fallback);
}

}  // namespace
}  // namespace tenkova
