// CP932 bytes decoded for display: every kind of character, and bytes that
// are none.
#include "common/Cp932Text.h"

#include <gtest/gtest.h>

namespace tenkova {
namespace {

TEST(Cp932ToUtf8, DecodesEveryKindOfCharacter) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"P-1 abc", "P-1 abc"},
      {"\xc3\xde\xb0\xc0", "ﾃﾞｰﾀ"},                        // half-width katakana
      {"\x8a\xee\x8f\x80\x93\x5f", "基準点"},              // double-byte
      {"\x83\x5c\x83\x74\x83\x67", "ソフト"},              // trail byte 0x5C, a backslash alone
      {"\x87\x40\xed\x40", "①纊"},                        // NEC and IBM extensions of CP932
      {"", ""},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Cp932ToUtf8(bytes), text) << text;
}

TEST(Cp932ToUtf8, BytesThatAreNoCharacterBecomeTheReplacementCharacter) {
  EXPECT_EQ(Cp932ToUtf8("a\x80" "b"), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(Cp932ToUtf8("a\x8a"), "a\xef\xbf\xbd");             // a lead byte at the end
  EXPECT_EQ(Cp932ToUtf8("\x85\x40" "c"), "\xef\xbf\xbd" "c");   // an unassigned pair
}

}  // namespace
}  // namespace tenkova
