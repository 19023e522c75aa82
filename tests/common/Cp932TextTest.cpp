// CP932 bytes decoded for display: every kind of character, and bytes that
// are none; and which bytes are UTF-8 already.
#include "common/Cp932Text.h"

#include <gtest/gtest.h>

namespace tenkova {
namespace {

TEST(Cp932ToUtf8, DecodesEveryKindOfCharacter) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"P-1 abc", "P-1 abc"},
      {"\xc3\xde\xb0\xc0", "ﾃﾞｰﾀ"},           // half-width katakana
      {"\x8a\xee\x8f\x80\x93\x5f", "基準点"},    // double-byte
      {"\x83\x5c\x83\x74\x83\x67", "ソフト"},    // trail byte 0x5C, a backslash alone
      {"\x87\x40\xed\x40", "①纊"},             // NEC and IBM extensions of CP932
      {"", ""},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Cp932ToUtf8(bytes), text) << text;
}

TEST(Cp932ToUtf8, BytesThatAreNoCharacterBecomeTheReplacementCharacter) {
  EXPECT_EQ(Cp932ToUtf8("a\x80" "b"), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(Cp932ToUtf8("a\x8a"), "a\xef\xbf\xbd");             // a lead byte at the end
  EXPECT_EQ(Cp932ToUtf8("\x85\x40" "c"), "\xef\xbf\xbd" "c");   // an unassigned pair
}

TEST(IsUtf8, AcceptsWellFormedTextOnly) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"JGD2000 -> JGD2011\r\n", true},
      {"東北地方", true},
      {"\xf0\x9f\x98\x80", true},             // beyond the BMP
      {"\x93\x8c\x96\x6b", false},            // CP932 東北
      {"\xc3\xde\xb0\xc0", false},            // CP932 half-width katakana
      {"\xc0\xaf", false},                    // an overlong "/"
      {"\xed\xa0\x80", false},                // a surrogate
      {"\xf4\x90\x80\x80", false},            // beyond U+10FFFF
      {"a\xe6\x9d", false},                   // cut off at the end
      {"\x80", false},                        // a continuation byte alone
  };
  for (const auto& [bytes, utf8] : cases) EXPECT_EQ(IsUtf8(bytes), utf8) << testing::PrintToString(bytes);
}

}  // namespace
}  // namespace tenkova
