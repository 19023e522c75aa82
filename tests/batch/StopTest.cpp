// Stopping a run: a file stopped part-way is left exactly as it was, with
// its former backups where they were; in a folder run the files converted
// before the stop stay converted and the others are not touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "TestFiles.h"
#include "batch/FileRewrite.h"
#include "batch/RunConversion.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

const PointConversion kAddOne = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

// Asks to stop once the line bar has passed a line, or once a number of
// files have been rewritten (the line bar hidden that many times).
class StoppingDisplay final : public RecordingDisplay {
 public:
  std::int32_t stopAfterLine = -1;
  int stopAfterFiles = -1;
  int stopQuestions = 0;

  void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override {
    lastLine_ = value;
    RecordingDisplay::SetLineProgress(minimum, maximum, value);
  }
  void ShowLineProgress(bool visible) override {
    if (!visible) ++filesDone_;
    RecordingDisplay::ShowLineProgress(visible);
  }
  bool StopRequested() override {
    ++stopQuestions;
    return (stopAfterLine >= 0 && lastLine_ >= stopAfterLine) || (stopAfterFiles >= 0 && filesDone_ >= stopAfterFiles);
  }

 private:
  std::int32_t lastLine_ = 0;
  int filesDone_ = 0;
};

// A file of n A01 records with CRLF line ends.
std::string Records(int n) {
  std::string text = "G00,01,x,\r\n";
  for (int i = 1; i <= n; ++i) text += "A01," + std::to_string(i) + ",P" + std::to_string(i) + ",100.000,200.000,0,\r\n";
  return text;
}

ConversionRequest OneFile(const std::filesystem::path& path) {
  ConversionRequest request;
  request.target = Target::OneFile;
  request.simaPath = path;
  request.digits = 3;
  return request;
}

TEST(StopRun, AFileStoppedPartWayIsLeftAsItWasWithItsOlderBackups) {
  for (bool deleteBackup : {false, true}) {
    SCOPED_TRACE(deleteBackup);
    TempFolder folder;
    const std::string original = Records(20000);
    WriteBytes(folder / "site.sim", original);
    WriteBytes(folder / "site.BAK", "older run\r\n");
    StoppingDisplay display;
    display.stopAfterLine = 5000;  // asked while the file is being written
    ConversionRequest request = OneFile(folder / "site.sim");
    request.deleteBackup = deleteBackup;
    const RunSummary summary = RunConversion(request, display, kAddOne, kAddOne);

    EXPECT_TRUE(summary.stopped);
    ASSERT_EQ(summary.files.size(), 1u);
    EXPECT_EQ(summary.files[0].status, FileStatus::Stopped);
    EXPECT_EQ(summary.converted, 0);
    EXPECT_EQ(ReadBytes(folder / "site.sim"), original);
    EXPECT_EQ(ReadBytes(folder / "site.BAK"), "older run\r\n");
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"site.BAK", "site.sim"}));
    EXPECT_TRUE(display.messages.empty());
    const std::string last = display.calls.back();
    EXPECT_EQ(last, "busy off");  // the target stays chosen: no "clear 0"
    EXPECT_NE(std::find(display.calls.begin(), display.calls.end(),
                        "status " + PathToUtf8(folder / "site.sim") + " の変換を中止しました (ﾌｧｲﾙは元のまま)"),
              display.calls.end());
    // It stopped at the first look after line 5000, not at the end.
    EXPECT_NE(std::find(display.calls.begin(), display.calls.end(), "line 0-20002 8192"), display.calls.end());
    EXPECT_EQ(std::find(display.calls.begin(), display.calls.end(), "line 0-20002 8193"), display.calls.end());
  }
}

TEST(StopRun, AFolderRunStoppedAfterItsFirstFileKeepsThatOneConverted) {
  TempFolder folder;
  const std::string original = Records(3);
  for (const char* name : {"a.sim", "b.sim", "c.sim"}) WriteBytes(folder / name, original);
  StoppingDisplay display;
  display.stopAfterFiles = 1;
  ConversionRequest request = OneFile({});
  request.target = Target::Folder;
  request.folderPath = folder.path();
  const RunSummary summary = RunConversion(request, display, kAddOne, kAddOne);

  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.converted, 1);
  ASSERT_EQ(summary.files.size(), 3u);
  EXPECT_EQ(summary.files[0].status, FileStatus::Converted);
  EXPECT_EQ(summary.files[1].status, FileStatus::Stopped);
  EXPECT_EQ(summary.files[2].status, FileStatus::Stopped);
  EXPECT_NE(ReadBytes(folder / "a.sim"), original);
  EXPECT_EQ(ReadBytes(folder / "b.sim"), original);
  EXPECT_EQ(ReadBytes(folder / "c.sim"), original);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.BAK", "a.sim", "b.sim", "c.sim"}));
  const std::vector<std::string> calls = display.WithoutLineCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "status 変換を中止しました: 1 本のﾌｧｲﾙを変換済み、2 本は変換していません");
  // The converted file must not be converted twice by a second press.
  EXPECT_EQ(calls.back(), "clear 1");
}

TEST(StopRun, AStopDuringTheSurveyTouchesNothing) {
  TempFolder folder;
  const std::string original = Records(3);
  WriteBytes(folder / "a.sim", original);
  StoppingDisplay display;
  display.stopAfterFiles = 0;
  ConversionRequest request = OneFile({});
  request.target = Target::Folder;
  request.folderPath = folder.path();
  const RunSummary summary = RunConversion(request, display, kAddOne, kAddOne);
  EXPECT_TRUE(summary.stopped);
  EXPECT_TRUE(summary.nothingToConvert);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));
  EXPECT_TRUE(display.messages.empty());
}

TEST(StopRun, WithoutAStopRequestTheRunAsksRarely) {
  // A run of 20,000 lines looks a handful of times, not once per line.
  TempFolder folder;
  WriteBytes(folder / "site.sim", Records(20000));
  StoppingDisplay display;
  const RunSummary summary = RunConversion(OneFile(folder / "site.sim"), display, kAddOne, kAddOne);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(summary.files[0].status, FileStatus::Converted);
  EXPECT_GT(display.stopQuestions, 0);
  EXPECT_LE(display.stopQuestions, 10);
}

}  // namespace
}  // namespace tenkova
