/*
 * Checks CP932 character counting and the edges of the lead-byte ranges.
 */
#include "common/Cp932.h"

#include <gtest/gtest.h>

namespace tenkova {
namespace {

TEST(Cp932, CountsDoubleByteCharactersOnce) {
  // "A01,1,測点" : 6 ASCII bytes and two double-byte characters.
  const std::string text = "A01,1,\x91\xaa\x93\x5f";
  EXPECT_EQ(Cp932CharCount(text), 8u);
  // Ten bytes make 6 + 2 = 8 characters, so 8 is reached and 9 is not.
  EXPECT_TRUE(HasAtLeastCp932Chars(text, 8));
  EXPECT_FALSE(HasAtLeastCp932Chars(text, 9));
}

TEST(Cp932, HalfWidthKatakanaAreSingleBytes) {
  EXPECT_EQ(Cp932CharCount("\xba\xb0\xc4"), 3u);  // ｺｰﾄ
}

TEST(Cp932, LeadByteAtTheEndCountsAsOne) {
  // 0x81 has no trail byte to pair with, giving 2 + 1.
  EXPECT_EQ(Cp932CharCount("ab\x81"), 3u);
}

TEST(Cp932, LeadByteRanges) {
  EXPECT_FALSE(IsCp932LeadByte(0x80));
  EXPECT_TRUE(IsCp932LeadByte(0x81));
  EXPECT_TRUE(IsCp932LeadByte(0x9F));
  // The gap between the two ranges holds the single-byte katakana.
  EXPECT_FALSE(IsCp932LeadByte(0xA0));
  EXPECT_FALSE(IsCp932LeadByte(0xDF));
  EXPECT_TRUE(IsCp932LeadByte(0xE0));
  EXPECT_TRUE(IsCp932LeadByte(0xFC));
  EXPECT_FALSE(IsCp932LeadByte(0xFD));
}

}  // namespace
}  // namespace tenkova
