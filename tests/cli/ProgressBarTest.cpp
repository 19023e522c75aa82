// The terminal progress line: drawn in place, only when it changes, and
// wiped before other text.

#include <gtest/gtest.h>

#include "cli/ProgressBar.h"
#include "common/Platform.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::cli {
namespace {

TEST(ProgressBarTest, DrawsChangesOnlyAndClearsWhatItDrew) {
  test::ScratchFolder scratch;
  const std::filesystem::path path = scratch / "terminal";
  std::FILE* terminal = OpenFile(path, "wb");
  ASSERT_NE(terminal, nullptr);
  {
    ProgressBar bar(terminal);
    bar.SetLines(0, 1000, 0);  // hidden: nothing to draw
    EXPECT_EQ(std::ftell(terminal), 0);
    bar.ShowLines(true);
    const long shown = std::ftell(terminal);
    EXPECT_GT(shown, 0);
    bar.SetLines(0, 1000, 1);  // 0.1 %: looks the same, not drawn again
    bar.SetLines(0, 1000, 2);
    EXPECT_EQ(std::ftell(terminal), shown);
    bar.SetLines(0, 1000, 500);
    bar.SetFiles(0, 4, 2);
    bar.ShowFiles(true);
    bar.Clear();
    bar.Clear();  // nothing drawn any more: nothing written
  }
  std::fclose(terminal);
  const std::string text = test::ReadBytes(path);
  const std::string half = "\rlines [###############...............] 50%";
  const std::string both = "\rfiles 2/4  lines [###############...............] 50%";
  EXPECT_NE(text.find(half), std::string::npos) << text;
  EXPECT_NE(text.find(both), std::string::npos) << text;
  // The last thing written blanks the whole line and returns to its start.
  const std::string wipe = "\r" + std::string(both.size() - 1, ' ') + "\r";
  ASSERT_GE(text.size(), wipe.size());
  EXPECT_EQ(text.substr(text.size() - wipe.size()), wipe);
}

}  // namespace
}  // namespace tenkova::cli
