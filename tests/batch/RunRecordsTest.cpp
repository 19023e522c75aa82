// The records a run keeps for the results view: every field as read, the
// values before and after, and, once files that were not converted are
// taken out, a CSV report from the kept records that equals the report
// written while the run lasted.
#include "batch/RunRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "ScriptedFileOperations.h"
#include "TestFiles.h"
#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::ScriptedFileOperations;
using testing::TempFolder;
using testing::WriteBytes;

// Grid, fallback, failed and unchanged by the record's point number.
const PointConversion kByNumber = [](double x, double y) {
  if (x > 900) return ConvertedPoint{-9999, -9999, ConversionMethod::Failed};
  if (x > 800) return ConvertedPoint{x + 0.5, y + 0.25, ConversionMethod::Fallback};
  return ConvertedPoint{x + 1.125, y - 2.0625, ConversionMethod::Grid};
};

// Every kind of record, a point name in CP932 and one with a quote.
const std::string kFile =
    "G00,01,x,\r\n"
    "A01,1,\x8a\xee\x8f\x80\x93\x5f,100.000, 200.000 ,3,\r\n"
    "A01,2,\"Q\",850.5,1.0,0,\r\n"
    "A01,3,,950,2,0,\r\n"
    "A01,4,P4,abc,2,0,\r\n";

// Several reports at once: the run takes one observer.
class Both final : public RecordObserver {
 public:
  Both(RecordObserver& a, RecordObserver& b) : a_(a), b_(b) {}
  void OnRecord(const RecordEvent& event) override {
    a_.OnRecord(event);
    b_.OnRecord(event);
  }

 private:
  RecordObserver& a_;
  RecordObserver& b_;
};

TEST(RunRecords, KeepEveryFieldAndBothValues) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kFile);
  ConversionRequest request;
  request.target = Target::OneFile;
  request.simaPath = folder / "a.sim";
  request.digits = 3;
  RecordingDisplay display;
  RunRecords records;
  const RunSummary summary = RunConversion(request, display, kByNumber, kByNumber, &records);
  records.KeepConverted(summary);

  ASSERT_EQ(records.Size(), 4u);
  ASSERT_EQ(records.Files().size(), 1u);
  EXPECT_EQ(records.File(0), folder / "a.sim");
  EXPECT_EQ(records.Line(0), 2);
  EXPECT_EQ(records.PointNumber(0), "1");
  EXPECT_EQ(records.PointName(0), "\x8a\xee\x8f\x80\x93\x5f");
  EXPECT_EQ(records.XText(0), "100.000");
  EXPECT_EQ(records.YText(0), " 200.000 ");
  EXPECT_EQ(records.XBefore(0), 100.0);
  EXPECT_EQ(records.YBefore(0), 200.0);
  EXPECT_EQ(records.XAfter(0), 101.125);
  EXPECT_EQ(records.YAfter(0), 197.9375);
  const RecordOutcome outcomes[] = {RecordOutcome::Grid, RecordOutcome::Fallback, RecordOutcome::Failed,
                                    RecordOutcome::Unchanged};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(records.Outcome(i), outcomes[i]) << i;
  EXPECT_EQ(records.PointName(2), "");
  EXPECT_TRUE(std::isnan(records.XBefore(3)));
  EXPECT_TRUE(std::isnan(records.XAfter(3)));
  EXPECT_EQ(records.YBefore(3), 2.0);
}

TEST(RunRecords, AReportFromTheKeptRecordsEqualsTheOneWrittenDuringTheRun) {
  TempFolder folder;
  for (const char* name : {"a.sim", "b,c.sim", "d.sim"}) WriteBytes(folder / name, kFile);  // b needs quoting
  // The second file fails part-way (its first write, after it was opened a
  // second time: the survey opens it first) and is left as it was.
  ScriptedFileOperations files;
  int opened = 0;
  bool failed = false;
  files.BeforeEach([&](const std::string& operation, const std::filesystem::path& path) {
    if (operation == "Open" && path.filename() == "b,c.sim") ++opened;
    if (operation != "Write" || opened < 2 || failed) return std::error_code();
    failed = true;
    return std::make_error_code(std::errc::no_space_on_device);
  });
  ConversionRequest request;
  request.target = Target::Folder;
  request.folderPath = folder.path();
  request.digits = 4;
  RecordingDisplay display;

  const std::filesystem::path during = folder / "during.csv";
  CsvReport live(OpenFile(during, "wb"), during, OutputPattern(request.digits));
  RunRecords records;
  Both both(live, records);
  const RunSummary summary = RunConversion(request, display, kByNumber, kByNumber, &both, files);
  ASSERT_EQ(summary.files.at(1).status, FileStatus::Failed);
  ASSERT_TRUE(live.Finish({summary.files[1].path}));

  records.KeepConverted(summary);
  EXPECT_EQ(records.Size(), 8u);
  EXPECT_EQ(records.Files(), (std::vector<std::filesystem::path>{folder / "a.sim", folder / "d.sim"}));
  const std::filesystem::path after = folder / "after.csv";
  CsvReport saved(OpenFile(after, "wb"), after, OutputPattern(request.digits));
  for (std::size_t i = 0; i < records.Size(); ++i) saved.OnRecord(records.Event(i));
  ASSERT_TRUE(saved.Finish());
  EXPECT_EQ(ReadBytes(after), ReadBytes(during));
  EXPECT_NE(ReadBytes(after).find("fallback"), std::string::npos);
}

// A run with two correction grids, the second of them correcting heights:
// the records keep each step and both height texts, and the report made
// from them afterwards is the one written during the run.
TEST(RunRecords, KeepEachStepAndTheHeightsOfARunWithCorrectionGrids) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kFile);
  const PointConversion chained = [](double x, double y) {
    ConvertedPoint p = kByNumber(x, y);
    p.corrections.reached = p.method == ConversionMethod::Failed ? 0b10 : 0b11;
    p.corrections.corrected = x > 800 ? 0b10 : 0b11;
    if (p.method == ConversionMethod::Failed) p.corrections.failed = 1;
    p.corrections.heightCorrected = p.method != ConversionMethod::Failed;
    p.corrections.heightShift = 0.25;
    return p;
  };
  ConversionRequest request;
  request.target = Target::OneFile;
  request.simaPath = folder / "a.sim";
  request.digits = 3;
  request.chain.grids.push_back({folder / "quake.par", "Quake\n", false});
  request.chain.grids.push_back({folder / "heights.par", "Heights\n", true});
  RecordingDisplay display;
  const std::filesystem::path during = folder / "during.csv";
  CsvReport live(OpenFile(during, "wb"), during, OutputPattern(request.digits), &request.chain);
  RunRecords records(request.chain.CorrectsHeight());
  Both both(live, records);
  const RunSummary summary = RunConversion(request, display, chained, chained, &both);
  ASSERT_TRUE(live.Finish());
  records.KeepConverted(summary);

  ASSERT_EQ(records.Size(), 4u);
  EXPECT_TRUE(records.KeepsHeights());
  EXPECT_EQ(records.Method(1), ConversionMethod::Fallback);
  EXPECT_EQ(records.Corrections(1).reached, 0b11);
  EXPECT_EQ(records.Corrections(1).corrected, 0b10);
  EXPECT_EQ(records.Corrections(2).failed, 1);
  EXPECT_EQ(records.HeightBefore(0), "3");
  EXPECT_EQ(records.HeightAfter(0), "3");  // no decimals: 3.25 written as 3
  EXPECT_EQ(records.HeightBefore(1), "0");
  EXPECT_EQ(records.PointName(0), "\x8a\xee\x8f\x80\x93\x5f");  // the fields before the heights stay whole
  EXPECT_EQ(records.YText(0), " 200.000 ");
  const std::filesystem::path after = folder / "after.csv";
  CsvReport saved(OpenFile(after, "wb"), after, OutputPattern(request.digits), &request.chain);
  for (std::size_t i = 0; i < records.Size(); ++i) saved.OnRecord(records.Event(i));
  ASSERT_TRUE(saved.Finish());
  EXPECT_EQ(ReadBytes(after), ReadBytes(during));
  EXPECT_NE(ReadBytes(after).find(",fallback+outside+corrected\r\n"), std::string::npos) << ReadBytes(after);
  EXPECT_NE(ReadBytes(after).find(",skipped+skipped+failed\r\n"), std::string::npos) << ReadBytes(after);

  // Without heights kept the height texts are not stored.
  RunRecords plain;
  plain.OnRecord(records.Event(0));
  EXPECT_FALSE(plain.KeepsHeights());
  EXPECT_EQ(plain.HeightBefore(0), "");
  EXPECT_EQ(plain.Method(0), ConversionMethod::Grid);
  EXPECT_EQ(plain.PointName(0), records.PointName(0));
}

// The texts of record i, of lengths that vary from record to record, so
// that a text read from the wrong place or of the wrong length shows.
struct Texts {
  std::string number, name, x, y, heightBefore, heightAfter;
};
Texts TextsOf(std::size_t i) {
  const std::string n = std::to_string(i);
  return {n, std::string(i % 7, static_cast<char>('a' + i % 26)), n + "." + std::to_string(i % 1000),
          " " + std::to_string(i * 3) + ".5", std::to_string(i % 13), i % 5 == 0 ? "" : std::to_string(i % 11) + ".25"};
}

// Records over several chunks, in three files (the second from before the
// first chunk's end to after the second's), with heights and without:
// each reads back exactly, and after the second file's records are taken
// out the others read back exactly, in order, with their files.
TEST(RunRecords, RecordsOverSeveralChunksReadBackExactlyAlsoOnceAFileIsTakenOut) {
  const std::size_t total = 2 * RunRecords::kChunkRecords + 1000;
  const std::size_t bFrom = RunRecords::kChunkRecords - 10;
  const std::size_t cFrom = 2 * RunRecords::kChunkRecords + 10;
  const std::filesystem::path a = "/survey/a.sim", b = "/survey/b.sim", c = "/survey/c.sim";
  const auto fileOf = [&](std::size_t i) -> const std::filesystem::path& { return i < bFrom ? a : i < cFrom ? b : c; };
  for (const bool heights : {false, true}) {
    SCOPED_TRACE(heights ? "heights kept" : "no heights");
    RunRecords records(heights);
    for (std::size_t i = 0; i < total; ++i) {
      const Texts t = TextsOf(i);
      CorrectionSteps steps;
      steps.reached = static_cast<std::uint16_t>(i % 4);
      steps.corrected = static_cast<std::uint16_t>(i % 3);
      steps.failed = static_cast<std::int8_t>(i % 2);
      const auto outcome = static_cast<RecordOutcome>(i % 4);
      const auto method = static_cast<ConversionMethod>(i % 3);
      records.OnRecord(RecordEvent{fileOf(i), static_cast<std::int32_t>(i + 2), t.number, t.name, t.x, t.y, 0, 0,
                                   static_cast<double>(i) + 0.125, -static_cast<double>(i), outcome, method, steps,
                                   t.heightBefore, t.heightAfter});
    }
    // Where record k of the records kept came from.
    const auto check = [&](const std::vector<std::size_t>& from, const std::vector<std::filesystem::path>& files) {
      ASSERT_EQ(records.Size(), from.size());
      ASSERT_EQ(records.Files(), files);
      for (std::size_t k = 0; k < from.size(); ++k) {
        const std::size_t i = from[k];
        const Texts t = TextsOf(i);
        const bool same = records.File(k) == fileOf(i) && files[records.FileIndex(k)] == fileOf(i) &&
                          records.Line(k) == static_cast<std::int32_t>(i + 2) && records.PointNumber(k) == t.number &&
                          records.PointName(k) == t.name && records.XText(k) == t.x && records.YText(k) == t.y &&
                          records.XAfter(k) == static_cast<double>(i) + 0.125 &&
                          records.YAfter(k) == -static_cast<double>(i) &&
                          records.Outcome(k) == static_cast<RecordOutcome>(i % 4) &&
                          records.Method(k) == static_cast<ConversionMethod>(i % 3) &&
                          records.Corrections(k).reached == i % 4 && records.Corrections(k).corrected == i % 3 &&
                          records.Corrections(k).failed == static_cast<int>(i % 2) &&
                          records.HeightBefore(k) == (heights ? t.heightBefore : "") &&
                          records.HeightAfter(k) == (heights ? t.heightAfter : "");
        ASSERT_TRUE(same) << "record " << k << ", from " << i;
      }
    };
    std::vector<std::size_t> every(total);
    for (std::size_t i = 0; i < total; ++i) every[i] = i;
    check(every, {a, b, c});

    records.KeepFiles([&](const std::filesystem::path& file) { return file != b; });
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < total; ++i) {
      if (fileOf(i) != b) kept.push_back(i);
    }
    check(kept, {a, c});
    EXPECT_EQ(records.XBefore(bFrom), std::stod(TextsOf(cFrom).x));  // c's first record, read from its text

    records.KeepFiles([&](const std::filesystem::path& file) { return file != a && file != c; });
    EXPECT_TRUE(records.Empty());
    EXPECT_TRUE(records.Files().empty());
  }
}

}  // namespace
}  // namespace tenkova
