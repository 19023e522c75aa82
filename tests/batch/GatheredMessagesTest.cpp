// The engine's messages gathered over a run: counted per kind, each point
// once, the first few named with file, line and point name.
#include "batch/GatheredMessages.h"

#include <gtest/gtest.h>

namespace tenkova {
namespace {

const std::filesystem::path kFile = std::filesystem::path(u8"/data/現場1.sim");

// Plays the end of one record. Messages shown before this call take their file, line and point
// name from it, so a test calls ShowMessage first and Record second.
void Record(GatheredMessages& messages, std::int32_t line, std::string_view name) {
  messages.OnRecord(RecordEvent{kFile, line, "1", name, "0", "0", 0, 0, 0, 0, RecordOutcome::Fallback,
                                ConversionMethod::Fallback, {}, {}, {}});
}

// A sign goes into the mark when it begins a number, as in "-35" and "+2", but the hyphen in "a-b"
// stays. "00." with its bare point is one number too.
TEST(MessageKind, NumbersBecomeOneMark) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"入力された緯度 19度30分00.秒は日本の領土外です。", "入力された緯度 …度…分…秒は日本の領土外です。"},
      {"入力された緯度 -35度01分02.5秒は日本の領土外です。", "入力された緯度 …度…分…秒は日本の領土外です。"},
      {"異性緯度を求めるのに収束しません。", "異性緯度を求めるのに収束しません。"},
      {"a-b +2", "a-b …"},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(MessageKind(text), kind) << text;
}

// The minus sign is not counted as a digit, so -1000 is grouped like 1000.
TEST(GroupedCount, ThousandsAreGrouped) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1132), "1,132");
  EXPECT_EQ(GroupedCount(500000), "500,000");
  EXPECT_EQ(GroupedCount(1234567), "1,234,567");
  EXPECT_EQ(GroupedCount(-1000), "-1,000");
}

TEST(GatheredMessages, EachKindIsCountedOnceAPointWithItsFirstPointsNamed) {
  GatheredMessages messages(2);
  EXPECT_TRUE(messages.Empty());
  EXPECT_EQ(messages.Text(), "");
  Record(messages, 1, "ok");  // no message
  for (int i = 0; i < 4; ++i) {
    messages.ShowMessage("TKY2JGD", "入力された緯度 19度3" + std::to_string(i) + "分00.秒は日本の領土外です。",
                         MessageIcon::Exclamation);
    if (i == 0) messages.ShowMessage("TKY2JGD", "入力された経度 155度00分00.秒は日本の領土外です。", MessageIcon::Exclamation);
    // The first name is given in CP932 bytes and appears as 基準点 in the UTF-8 text.
    Record(messages, 2 + i, i == 0 ? "\x8a\xee\x8f\x80\x93\x5f" : "P");
  }
  EXPECT_FALSE(messages.Empty());
  EXPECT_EQ(messages.Caption(), "TKY2JGD");
  EXPECT_EQ(messages.Icon(), MessageIcon::Exclamation);
  EXPECT_EQ(messages.Text(),
            "変換中に次のﾒｯｾｰｼﾞがありました (同じ種類のﾒｯｾｰｼﾞはまとめて数えています)\n\n"
            "入力された緯度 …度…分…秒は日本の領土外です。 (TKY2JGD): 4 点\n"
            "  現場1.sim 2 行目 基準点: 入力された緯度 19度30分00.秒は日本の領土外です。\n"
            "  現場1.sim 3 行目 P: 入力された緯度 19度31分00.秒は日本の領土外です。\n"
            "  ほか 2 点\n\n"
            "入力された経度 …度…分…秒は日本の領土外です。 (TKY2JGD): 1 点\n"
            "  現場1.sim 2 行目 基準点: 入力された経度 155度00分00.秒は日本の領土外です。");
}

// The second message has no Record after it, so it is listed without file and line. The empty name
// of the first point ends its place after the line number.
TEST(GatheredMessages, MixedCaptionsGiveTheProgramTitleAndAMessageWithoutRecordNoPlace) {
  GatheredMessages messages;
  messages.ShowMessage("TKY2JGD", "入力された緯度 1度00分00.秒は日本の領土外です。", MessageIcon::Exclamation);
  Record(messages, 7, "");
  messages.ShowMessage("Tenkova", "異性緯度を求めるのに収束しません。", MessageIcon::None);
  EXPECT_EQ(messages.Caption(), "Tenkova");
  EXPECT_EQ(messages.Text(),
            "変換中に次のﾒｯｾｰｼﾞがありました (同じ種類のﾒｯｾｰｼﾞはまとめて数えています)\n\n"
            "入力された緯度 …度…分…秒は日本の領土外です。 (TKY2JGD): 1 点\n"
            "  現場1.sim 7 行目: 入力された緯度 1度00分00.秒は日本の領土外です。\n\n"
            "異性緯度を求めるのに収束しません。 (Tenkova): 1 点\n"
            "  異性緯度を求めるのに収束しません。");
}

}  // namespace
}  // namespace tenkova
