// The system's error texts reach messages as UTF-8: on Windows through the
// wide functions (the narrow ones would give the ANSI code page's bytes),
// without the line end the system puts after them.

#include "common/Platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

// True for well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d >> 6) != 0x2) return false;
      code = (code << 6) | (d & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

::testing::AssertionResult IsMessageText(const std::string& text) {
  if (text.empty()) return ::testing::AssertionFailure() << "empty";
  if (!IsUtf8(text)) return ::testing::AssertionFailure() << "not UTF-8: " << text;
  const char last = text.back();
  if (last == '\n' || last == '\r' || last == ' ') return ::testing::AssertionFailure() << "line end kept: " << text;
  return ::testing::AssertionSuccess();
}

TEST(ErrorText, SystemTextsAreUtf8WithoutLineEnds) {
  for (const int number : {ENOENT, EACCES, ENOSPC, EIO}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(IsMessageText(ErrorText(number)));
    EXPECT_EQ(ErrorText(std::error_code(number, std::generic_category())), ErrorText(number));
  }
  // System codes: on Windows the Win32 ones (2 file not found, 5 access
  // denied, 112 disk full), elsewhere errno values again.
  for (const int number : {2, 5, 112}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(IsMessageText(ErrorText(std::error_code(number, std::system_category()))));
  }
}

TEST(ErrorText, FileSystemFailuresAreDescribed) {
  test::ScratchFolder folder;
  std::error_code error;
  (void)std::filesystem::file_size(folder.Path() / "missing.sim", error);
  ASSERT_TRUE(error);
  EXPECT_TRUE(IsMessageText(ErrorText(error)));
  std::filesystem::directory_iterator(folder.Path() / "missing", error);
  ASSERT_TRUE(error);
  EXPECT_TRUE(IsMessageText(ErrorText(error)));
}

}  // namespace
}  // namespace tenkova
