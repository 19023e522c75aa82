// Console texts: one line per message; the report's file column.

#include <gtest/gtest.h>

#include "cli/ConsoleText.h"
#include "cli/CsvReport.h"
#include "common/Platform.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova::cli {
namespace {

TEST(ConsoleTextTest, LineBreaksInsideATextBecomeOneBlank) {
  EXPECT_EQ(OneLine("a\r\nb"), "a b");
  EXPECT_EQ(OneLine("a\rb\nc"), "a b c");
  EXPECT_EQ(OneLine("a\r\n\r\nb"), "a  b");
  EXPECT_EQ(OneLine("abc"), "abc");
}

TEST(ConsoleTextTest, ReportFileColumnIsCp932WhenItCanBe) {
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"data/基準点.sim")), "data/\x8a\xee\x8f\x80\x93\x5f.sim");
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"ﾃﾞｰﾀ.sim")), "\xc3\xde\xb0\xc0.sim");
  // No CP932 form (an emoji): the UTF-8 bytes as they are.
  EXPECT_EQ(ReportFileText(std::filesystem::path(u8"a\U0001F600.sim")), "a\xf0\x9f\x98\x80.sim");
}

TEST(ConsoleTextTest, AFileIsNoTerminal) {
  // The progress line must never end up in a redirected stream.
  test::ScratchFolder scratch;
  std::FILE* file = OpenFile(scratch / "out", "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(IsTerminal(file));
  std::fclose(file);
}

}  // namespace
}  // namespace tenkova::cli
