// The report on its own: rows of a file that was restored are taken out
// again, also when its name needs quoting; the file column in CP932; the
// rows made on other threads (ForFile, TakeRows) are the rows OnRecord
// makes; a write that fails fails the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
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

// Values whose rows must come out as the formatted texts' differences, for
// the patterns of 0 to 8 decimals: halves that round up or down, values
// that round to zero of either sign, the largest a pattern writes exactly
// and beyond, whole numbers.
TEST(CsvReportTest, DifferencesAreThoseOfTheWrittenTextsForEveryPattern) {
  test::ScratchFolder scratch;
  const double values[] = {0.5,          -0.5,           0.125,           -0.125,         1e-9,
                           -1e-9,        123456.78945,   -123456.78955,   99999.99995,    7,
                           1e11 + 0.5,   4503599627.5,   -9007199254.7409, 1e15 + 0.3,     1e17,
                           -2.675,       1.005,          0.045,           -149999.99995,  6.0e-5};
  for (int digits = 0; digits <= 8; ++digits) {
    SCOPED_TRACE(digits);
    const NumberPattern pattern = OutputPattern(digits);
    const std::filesystem::path path = scratch / ("d" + std::to_string(digits) + ".csv");
    std::FILE* file = OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
      CsvReport report(file, path, pattern);
      for (const double after : values) {
        const double before = 0.1;
        RecordEvent event{"a.sim", 1, "1", "P", "0.1", "0.1", before, before, after, -after, RecordOutcome::Grid,
                          ConversionMethod::Grid, {}, {}, {}};
        const std::string x = pattern.Format(after);
        const std::string y = pattern.Format(-after);
        event.xWritten = x;
        event.yWritten = y;
        report.OnRecord(event);
        expected += "a.sim,1,1,P,0.1,0.1," + x + "," + y + "," + pattern.Format(*ParseNumber(x) - before) + "," +
                    pattern.Format(*ParseNumber(y) - before) + ",grid\r\n";
      }
      ASSERT_TRUE(report.Finish());
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(bytes.find("\r\n") + 2), expected);
  }
}

// Events of every kind, in a run of TKY2JGD alone and in one with a
// correction grid and a height grid (whose method column tells each step
// and whose rows have height columns), with fields that need quotes.
std::vector<RecordEvent> EventsOfEveryKind(const std::filesystem::path& file, int count) {
  static const std::string kHeights[] = {"1.250", "1.375", "", "x"};
  std::vector<RecordEvent> events;
  for (int i = 1; i <= count; ++i) {
    const double x = -1500.0 + 0.37 * i;
    const double y = 800.0 - 0.29 * i;
    CorrectionSteps steps;
    steps.reached = 3;
    steps.corrected = static_cast<std::uint16_t>(i % 4);
    RecordEvent event{file, i, "12", i % 11 == 0 ? std::string_view("a,\"b\"") : std::string_view("P7"),
                      " 12.5 ", "-3.25", x, y, x + 0.1234567, y - 0.7654321, RecordOutcome::Grid,
                      ConversionMethod::Grid, steps, kHeights[i % 4], kHeights[(i + 1) % 4]};
    switch (i % 5) {
      case 1:
        event.outcome = RecordOutcome::Fallback;
        event.method = ConversionMethod::Fallback;
        break;
      case 2:
        event.outcome = RecordOutcome::Failed;
        event.method = ConversionMethod::Failed;
        event.xAfter = event.yAfter = -9999;
        break;
      case 3:
        event.outcome = RecordOutcome::Unchanged;
        event.xAfter = event.xBefore;
        event.yAfter = event.yBefore;
        break;
      default:
        break;
    }
    events.push_back(event);
  }
  return events;
}

// The rows of a folder's files made on several threads, each file's in
// blocks of some size (the last one short), handed back in order, with one
// file through OnRecord between them: the bytes of the report that made
// every row through OnRecord.
TEST(CsvReportTest, RowsMadeOnOtherThreadsAreTheRowsOfOnRecord) {
  test::ScratchFolder scratch;
  ChainDescription steps;
  steps.grids.push_back({"quake.par", "a header\n", false});
  steps.grids.push_back({"heights.par", "heights\n", true});
  const std::filesystem::path files[] = {"a.sim", "b,c.sim", "d.sim"};
  const ChainDescription* const chains[] = {nullptr, &steps};
  for (const ChainDescription* chain : chains) {
    SCOPED_TRACE(chain ? "with correction grids" : "TKY2JGD alone");
    std::vector<std::vector<RecordEvent>> events;
    for (const std::filesystem::path& file : files) events.push_back(EventsOfEveryKind(file, 12000));
    const std::filesystem::path onePath = scratch / "one.csv";
    {
      CsvReport one(OpenFile(onePath, "wb"), onePath, OutputPattern(4), chain);
      for (const auto& fileEvents : events) {
        for (const RecordEvent& event : fileEvents) one.OnRecord(event);
      }
      ASSERT_TRUE(one.Finish());
    }
    for (const std::size_t block : {std::size_t{700}, std::size_t{5000}}) {
      SCOPED_TRACE(block);
      const std::filesystem::path manyPath = scratch / "many.csv";
      CsvReport many(OpenFile(manyPath, "wb"), manyPath, OutputPattern(4), chain);
      for (std::size_t f = 0; f < events.size(); ++f) {
        const std::vector<RecordEvent>& fileEvents = events[f];
        if (f == 1) {
          for (const RecordEvent& event : fileEvents) many.OnRecord(event);
          continue;
        }
        const std::unique_ptr<FileRows> rows = many.Rows()->ForFile(files[f]);
        const std::size_t blocks = (fileEvents.size() + block - 1) / block;
        std::vector<RowBytes> made(blocks);
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
          threads.emplace_back([&, t] {
            for (std::size_t b = static_cast<std::size_t>(t); b < blocks; b += 3) {
              for (std::size_t k = b * block; k < std::min(fileEvents.size(), (b + 1) * block); ++k) {
                rows->Append(fileEvents[k], made[b]);
              }
            }
          });
        }
        for (std::thread& thread : threads) thread.join();
        for (RowBytes& bytes : made) {
          many.TakeRows(bytes);
          EXPECT_TRUE(bytes.Empty());
        }
      }
      ASSERT_TRUE(many.Finish());
      EXPECT_EQ(ReadBytes(manyPath), ReadBytes(onePath));
    }
  }
}

// Rows that cannot be written (a stream open for reading only) make the
// report fail, however many there are.
TEST(CsvReportTest, AWriteThatFailsFailsTheReport) {
  test::ScratchFolder scratch;
  const std::filesystem::path path = scratch / "r.csv";
  {
    std::FILE* file = OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  for (const int records : {1, 40000}) {
    SCOPED_TRACE(records);
    std::FILE* file = OpenFile(path, "rb");
    ASSERT_NE(file, nullptr);
    CsvReport report(file, path, OutputPattern(4));
    for (int i = 1; i <= records; ++i) Record(report, "a.sim", i, "P");
    EXPECT_FALSE(report.Finish());
  }
}

}  // namespace
}  // namespace tenkova
