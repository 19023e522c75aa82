// Faults that only the batch run itself can be caught in: a file deleted by
// someone else between the survey of a folder run (which counted its
// records) and its rewrite, and a one-file target that is a folder. The run
// must name the file, make no backup of nothing, create no file in its
// place, and go on with the others.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "batch/ConversionRequest.h"
#include "batch/RunConversion.h"
#include "tests/hardening/SyntheticData.h"
#include "tests/support/QuietDisplay.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

// Deletes the victim at the moment the run announces its rewrite.
class DeletingDisplay : public test::QuietDisplay {
 public:
  explicit DeletingDisplay(fs::path victim) : victim_(std::move(victim)) {}
  void SetStatus(std::string_view text) override {
    const std::string converting = victim_.string() + " を変換中...";
    if (text == converting) deleted_ = fs::remove(victim_);
  }
  void ShowMessage(std::string_view text) override { messages += std::string(text) + "\n"; }

  bool deleted_ = false;
  std::string messages;

 private:
  fs::path victim_;
};

ConvertedPoint Shifted(double x, double y) { return {x + 100, y - 100, ConversionMethod::Grid}; }

TEST(VanishedFile, BetweenTheCountAndTheRewriteIsNamedAndTheRunGoesOn) {
  std::string pattern = (fs::temp_directory_path() / "tenkova-vanished-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  WriteFile(folder / "a.sim", SimaFile(10, 1));
  WriteFile(folder / "b.sim", SimaFile(10, 2));
  WriteFile(folder / "c.sim", SimaFile(10, 3));

  ConversionRequest request;
  request.zone = 9;
  request.target = Target::Folder;
  request.folderPath = folder;
  DeletingDisplay display(folder / "b.sim");
  const RunSummary summary = RunConversion(request, display, Shifted, Shifted);

  ASSERT_TRUE(display.deleted_) << "the run never announced the rewrite of b.sim";
  EXPECT_EQ(summary.converted, 2);
  EXPECT_NE(display.messages.find("b.sim"), std::string::npos) << display.messages;
  EXPECT_FALSE(fs::exists(folder / "b.sim")) << "an empty file was made in its place";
  EXPECT_FALSE(fs::exists(folder / "b.BAK"));
  for (const char* name : {"a", "c"}) {
    const fs::path sima = folder / (std::string(name) + ".sim");
    const fs::path backup = folder / (std::string(name) + ".BAK");
    EXPECT_EQ(ReadFile(backup), SimaFile(10, name[0] == 'a' ? 1 : 3));
    EXPECT_NE(ReadFile(sima), ReadFile(backup));
  }
  fs::remove_all(folder);
}

TEST(SimaNameThatIsAFolder, AsTheOneFileTargetIsNamedAndLeftAlone) {
  std::string pattern = (fs::temp_directory_path() / "tenkova-folder-target-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const fs::path fake = folder / "fake.sim";
  fs::create_directory(fake);
  WriteFile(fake / "inside.sim", SimaFile(5, 3));

  ConversionRequest request;
  request.zone = 9;
  request.target = Target::OneFile;
  request.simaPath = fake;
  DeletingDisplay display(folder / "none");
  const RunSummary summary = RunConversion(request, display, Shifted, Shifted);

  EXPECT_EQ(summary.converted, 0);
  ASSERT_EQ(summary.files.size(), 1u);
  EXPECT_EQ(summary.files[0].status, FileStatus::Failed);
  EXPECT_NE(display.messages.find("fake.sim"), std::string::npos) << display.messages;
  EXPECT_EQ(display.messages.find("座標ﾃﾞｰﾀが含まれていません"), std::string::npos)
      << "a folder is not a file without coordinates\n" << display.messages;
  EXPECT_TRUE(fs::is_directory(fake));
  EXPECT_FALSE(fs::exists(folder / "fake.BAK"));
  EXPECT_EQ(ReadFile(fake / "inside.sim"), SimaFile(5, 3));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tenkova::hardening
