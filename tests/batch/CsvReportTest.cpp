// The report on its own: rows of a file that was restored are taken out
// again, also when its name needs quoting; the file column in CP932.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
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

TEST(CsvReportTest, FileColumnIsCp932WhenItCanBe) {
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"data/基準点.sim")), "data/\x8a\xee\x8f\x80\x93\x5f.sim");
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"ﾃﾞｰﾀ.sim")), "\xc3\xde\xb0\xc0.sim");
  // No CP932 form (an emoji): the UTF-8 bytes as they are.
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"a\U0001F600.sim")), "a\xf0\x9f\x98\x80.sim");
}

}  // namespace
}  // namespace tenkova
