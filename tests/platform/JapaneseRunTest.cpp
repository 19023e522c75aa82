// A conversion run over a SIMA file named 測点データ.sim in a folder named
// 現場１, as one file and as a folder: the file is found, backed up beside
// itself, rewritten, and the status texts name it in legible UTF-8, on
// Windows as on Linux.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/RunConversion.h"
#include "common/Platform.h"
#include "tests/platform/JapaneseNames.h"
#include "tests/support/QuietDisplay.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

using test::ScratchFolder;

namespace fs = std::filesystem;

// 現場１ and 測点データ.
const std::string& kFolderName = test::kJapaneseFolderName;
const std::string& kStem = test::kJapaneseFileStem;

// A SIMA file in CP932: the site name 現場１ and the point name 基準点.
const std::string kBefore =
    "G00,01,\x8C\xBB\x8F\xEA\x82\x50,\r\n"
    "A01,1,\x8A\xEE\x8F\x80\x93\x5F,-12345.678,23456.789,12.345,\r\n"
    "Z00,end\r\n";
const std::string kAfter =
    "G00,01,\x8C\xBB\x8F\xEA\x82\x50,\r\n"
    "A01,1,\x8A\xEE\x8F\x80\x93\x5F,-12344.178,23454.539,12.345,\r\n"
    "Z00,end\r\n";

class StatusLog final : public test::QuietDisplay {
 public:
  void SetStatus(std::string_view text) override { statuses.emplace_back(text); }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  std::vector<std::string> statuses;
  std::vector<std::string> messages;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr) << PathToUtf8(path) << ": " << ErrorText(errno);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  ASSERT_EQ(std::fclose(file), 0);
}

std::string ReadFile(const fs::path& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return "<cannot open " + PathToUtf8(path) + ">";
  std::string bytes;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

const PointConversion kShift = [](double x, double y) { return ConvertedPoint{x + 1.5, y - 2.25, ConversionMethod::Grid}; };

struct RunCase {
  const char* name;
  Target target;
  std::string firstStatus;  // after the path (one file) or after the folder (folder run)
  std::string lastStatus;   // empty: the path followed by " を変換しました"
};

class JapaneseRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(JapaneseRun, ConvertsAndNamesTheFile) {
  const RunCase& c = GetParam();
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / PathFromUtf8(kFolderName);
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path file = folder / PathFromUtf8(kStem + ".sim");
  WriteFile(file, kBefore);

  ConversionRequest request;
  request.zone = 9;
  request.digits = 3;
  request.target = c.target;
  request.simaPath = file;
  request.folderPath = folder;
  StatusLog display;
  const RunSummary summary = RunConversion(request, display, kShift, kShift);

  EXPECT_EQ(display.messages, std::vector<std::string>{});
  ASSERT_EQ(summary.files.size(), 1u);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.files[0].status, FileStatus::Converted) << summary.files[0].error;
  EXPECT_EQ(PathToUtf8(summary.files[0].path), PathToUtf8(file));
  EXPECT_EQ(ReadFile(file), kAfter);
  const fs::path backup = folder / PathFromUtf8(kStem + ".BAK");
  EXPECT_EQ(PathToUtf8(summary.files[0].backupPath), PathToUtf8(backup));
  EXPECT_EQ(ReadFile(backup), kBefore);

  const std::string named = PathToUtf8(c.target == Target::OneFile ? file : folder);
  ASSERT_FALSE(display.statuses.empty());
  EXPECT_EQ(display.statuses.front(), named + c.firstStatus);
  EXPECT_EQ(display.statuses.back(), c.lastStatus.empty() ? PathToUtf8(file) + " を変換しました" : c.lastStatus);
  if (c.target == Target::Folder) {
    EXPECT_NE(std::find(display.statuses.begin(), display.statuses.end(), PathToUtf8(file) + " を変換中..."),
              display.statuses.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, JapaneseRun,
                         ::testing::Values(RunCase{"OneFile", Target::OneFile, " を変換中...", ""},
                                           RunCase{"Folder", Target::Folder, " を調査中...",
                                                   "1 本のﾌｧｲﾙを変換しました"}),
                         [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tenkova
