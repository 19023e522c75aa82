// Console texts: one line per message.

#include <gtest/gtest.h>

#include "cli/ConsoleText.h"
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
