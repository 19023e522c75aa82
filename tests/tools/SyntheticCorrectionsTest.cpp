/*
 * Checks the generated corrections from two sides: one test decodes the records in memory and
 * measures the field, the other writes them to text and loads them back as a grid. Both take their
 * area and first seed from Options and expect the single hole the generator makes by default. The
 * counts and index limits in the tests follow from that area, so they have to change with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "datum/CorrectionGridFile.h"
#include "tests/support/ScratchFolder.h"
#include "tools/SyntheticCorrections.h"

namespace tenkova {
namespace {

constexpr double kMetresPerSecond = 30.87;

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string, so the writes are asserted before two files are compared.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SyntheticCorrectionOptions Options(int columns) {
  SyntheticCorrectionOptions options;
  options.area = {36.0, 36.5, 139.5, 140.25};  // 61 x 61 corners
  options.columns = columns;
  options.seed = 9;
  return options;
}

// The shape of an event's file: a displacement of up to 5 m and 1 m, zero
// along a margin of 8 meshes, and the hole.
TEST(SyntheticCorrections, SmoothFieldWithZeroMarginAndAHole) {
  const SyntheticCorrectionOptions options = Options(3);
  const auto records = MakeSyntheticCorrections(options);
  EXPECT_EQ(records.size(), 61u * 61u - 9u);  // one hole of 3 x 3 corners
  double horizontal = 0, vertical = 0;
  for (const SyntheticCorrection& r : records) {
    // Undoes the mesh code into corner indices counted from the area's south-west corner: 54390400
    // gives i = 54 * 80 + 0 + 0 - 4320 = 0 and j = 139 * 80 + 40 + 0 - 11160 = 0.
    const int i = (r.code / 1000000) * 80 + (r.code / 1000 % 10) * 10 + r.code / 10 % 10 - 36 * 120;
    const int j = (r.code / 10000 % 100 + 100) * 80 + (r.code / 100 % 10) * 10 + r.code % 10 - 11160;
    ASSERT_TRUE(i >= 0 && i <= 60 && j >= 0 && j <= 60) << r.code;
    const bool margin = i <= 8 || i >= 52 || j <= 8 || j >= 52;
    if (margin) {
      EXPECT_EQ(r.values[0], 0) << r.code;
      EXPECT_EQ(r.values[1], 0) << r.code;
      EXPECT_EQ(r.values[2], 0) << r.code;
    }
    const double north = r.values[0] * kMetresPerSecond;
    // A second of longitude shrinks with the cosine of the latitude; the area's middle, 36.25
    // degrees, stands for all of it, which gives about 24.9 m.
    const double east = r.values[1] * kMetresPerSecond * std::cos(36.25 * 3.14159265358979 / 180);
    horizontal = std::max(horizontal, std::hypot(north, east));
    vertical = std::max(vertical, std::fabs(r.values[2]));
  }
  EXPECT_GT(horizontal, 4.5);
  EXPECT_LT(horizontal, 5.05);
  EXPECT_GT(vertical, 0.5);
  EXPECT_LE(vertical, 1.0);
}

// The same seed gives the same bytes; another seed another field. The file
// loads as a correction grid with its header lines.
TEST(SyntheticCorrections, DeterministicFilesThatLoad) {
  test::ScratchFolder temp;
  for (const int columns : {1, 2, 3}) {
    for (const int headerLines : {2, 16}) {
      SyntheticCorrectionOptions options = Options(columns);
      options.headerLines = headerLines;
      const auto a = temp / "a.par", b = temp / "b.par", c = temp / "c.par";
      ASSERT_TRUE(WriteCorrectionText(a.string(), MakeSyntheticCorrections(options), options));
      ASSERT_TRUE(WriteCorrectionText(b.string(), MakeSyntheticCorrections(options), options));
      options.seed = 10;
      ASSERT_TRUE(WriteCorrectionText(c.string(), MakeSyntheticCorrections(options), options));
      EXPECT_EQ(ReadAll(a), ReadAll(b));
      EXPECT_NE(ReadAll(a), ReadAll(c));

      const CorrectionGridLoad load = ReadCorrectionGrid(a);
      // Stops the test here on failure, since the checks below dereference the grid.
      ASSERT_TRUE(load.grid) << load.message;
      EXPECT_EQ(static_cast<int>(load.grid->Columns()), columns);
      const std::string& header = load.grid->HeaderText();
      EXPECT_EQ(static_cast<int>(std::count(header.begin(), header.end(), '\n')), headerLines);
      EXPECT_EQ(load.grid->RowCount(), 61 * 61 - 9);
    }
  }
}

}  // namespace
}  // namespace tenkova
