// The report on its own: rows of a file that was restored are taken out
// again, also when its name needs quoting; the file column in CP932.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
#include "common/NumberPattern.h"
#include "common/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Record(CsvReport& report, const std::filesystem::path& file, std::int32_t line, std::string_view name) {
  report.OnRecord(RecordEvent{file, line, "1", name, "1.0", "2.0", 1.0, 2.0, 1.25, 2.5, RecordOutcome::Grid,
                              ConversionMethod::Grid, {}, {}, {}});
}

TEST(CsvReportTest, RowsOfRestoredFilesAreTakenOut) {
  test::ScratchFolder scratch;
  const std::filesystem::path path = scratch / "r.csv";
  const std::filesystem::path kept = "kept.sim";
  const std::filesystem::path restored = "a,\"b\".sim";  // quoted in the report
  std::string header;
  {
    std::FILE* file = OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    CsvReport report(file, path, OutputPattern(2));
    Record(report, kept, 1, "P1");
    Record(report, restored, 1, "Q\"1");  // a quote inside a field
    Record(report, restored, 2, "Q2");
    Record(report, kept, 2, "P2");
    ASSERT_TRUE(report.Finish({restored}));
  }
  const std::string bytes = ReadBytes(path);
  const std::size_t headerEnd = bytes.find("\r\n") + 2;
  EXPECT_EQ(bytes.substr(headerEnd),
            "kept.sim,1,1,P1,1.0,2.0,1.25,2.50,0.25,0.50,grid\r\n"
            "kept.sim,2,1,P2,1.0,2.0,1.25,2.50,0.25,0.50,grid\r\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "r.csv.tmp"));
}

TEST(CsvReportTest, WithoutRestoredFilesEveryRowStays) {
  test::ScratchFolder scratch;
  const std::filesystem::path path = scratch / "r.csv";
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr);
  CsvReport report(file, path, OutputPattern(2));
  Record(report, "a.sim", 1, "P1");
  report.OnRecord(RecordEvent{"a.sim", 2, "2", "P2", " 5.5 ", "x", 5.5, std::nan(""), 5.5, std::nan(""),
                              RecordOutcome::Unchanged, ConversionMethod::Grid, {}, {}, {}});
  report.OnRecord(RecordEvent{"a.sim", 3, "3", "P3", "1", "2", 1, 2, -9999, -9999, RecordOutcome::Failed,
                              ConversionMethod::Failed, {}, {}, {}});
  ASSERT_TRUE(report.Finish());
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2),
            "a.sim,1,1,P1,1.0,2.0,1.25,2.50,0.25,0.50,grid\r\n"
            "a.sim,2,2,P2,5.5,x,5.5,x,,,unchanged\r\n"
            "a.sim,3,3,P3,1,2,-9999.00,-9999.00,,,failed\r\n");
}

// A row is the same whether the rewrite hands over the X and Y texts it
// wrote or the report formats them itself, and its value columns are those
// ReportValuesOf gives (the window's texts): values that round up, down and
// to zero, a negative difference, a failure, a value the pattern writes as
// "NaN", fields that need quoting.
TEST(CsvReportTest, WrittenTextsGiveTheRowOfTheFormattedValues) {
  test::ScratchFolder scratch;
  const NumberPattern pattern = OutputPattern(4);
  struct Case {
    const char* xText;
    double xBefore, xAfter, yAfter;
    RecordOutcome outcome;
  };
  const Case cases[] = {
      {"100.0", 100.0, 100.123449999, -5.00005, RecordOutcome::Grid},
      {"-0.00004", -0.00004, -0.00004, 0.00005, RecordOutcome::Fallback},
      {"12,3", 12.3, 12.29999999, 1e7 + 0.99995, RecordOutcome::Grid},
      {"\"1\"", 1, -9999, -9999, RecordOutcome::Failed},
      {"7", 7, std::nan(""), 3, RecordOutcome::Grid},
  };
  std::vector<std::string> rows[1];
  for (int withTexts = 0; withTexts < 2; ++withTexts) {
    const std::filesystem::path path = scratch / ("r" + std::to_string(withTexts) + ".csv");
    std::FILE* file = OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    CsvReport report(file, path, pattern);
    for (const Case& c : cases) {
      const std::string x = pattern.Format(c.xAfter);
      const std::string y = pattern.Format(c.yAfter);
      RecordEvent event{"a.sim", 1, "1", "P", c.xText, "2", c.xBefore, 2, c.xAfter, c.yAfter, c.outcome,
                        ConversionMethod::Grid, {}, {}, {}};
      if (withTexts) {
        event.xWritten = x;
        event.yWritten = y;
      } else {
        const ReportValues values = ReportValuesOf(event, pattern);
        const std::string expected = ReportFileField("a.sim") + "1,1,P," + ReportFileField(std::string(values.xBefore)) +
                                     "2," + values.xAfter + "," + values.yAfter + "," + values.xDifference + "," +
                                     values.yDifference + "," + std::string(ReportMethodName(c.outcome)) + "\r\n";
        rows[0].push_back(expected);
      }
      report.OnRecord(event);
    }
    ASSERT_TRUE(report.Finish());
    const std::string bytes = ReadBytes(path);
    std::size_t from = bytes.find("\r\n") + 2;
    std::vector<std::string> written;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
      written.push_back(bytes.substr(from, end + 2 - from));
    }
    EXPECT_EQ(written, rows[0]) << (withTexts ? "with the written texts" : "formatted by the report");
  }
}

TEST(CsvReportTest, FileColumnIsCp932WhenItCanBe) {
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"data/基準点.sim")), "data/\x8a\xee\x8f\x80\x93\x5f.sim");
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"ﾃﾞｰﾀ.sim")), "\xc3\xde\xb0\xc0.sim");
  // No CP932 form (an emoji): the UTF-8 bytes as they are.
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"a\U0001F600.sim")), "a\xf0\x9f\x98\x80.sim");
}

}  // namespace
}  // namespace tenkova
