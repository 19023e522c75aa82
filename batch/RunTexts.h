/*
 * Supplies the wording of a run as fragments and whole sentences. A text that opens with a space
 * is a tail that goes behind a name or a count, one that ends in a colon or a comma needs
 * something after it, and the rest stand alone.
 */
#pragma once
// The status texts and messages of a conversion run (UTF-8).

#include <string_view>

namespace tenkova::run_text {

inline constexpr std::string_view kConverting = " を変換中...";
inline constexpr std::string_view kConverted = " を変換しました";
inline constexpr std::string_view kNotConverted = " を変換できませんでした";
inline constexpr std::string_view kSurveying = " を調査中...";
inline constexpr std::string_view kFilesConverted = " 本のﾌｧｲﾙを変換しました";
inline constexpr std::string_view kFilesFailed = " 本は変換できませんでした";
inline constexpr std::string_view kFolderBusy =
    " では別の変換が実行中のため、変換しませんでした。その変換が終わってからもう一度実行してください";
inline constexpr std::string_view kStopped = " の変換を中止しました (ﾌｧｲﾙは元のまま)";
// With 3 files done and 2 left, this and the next two texts join up as "変換を中止しました: 3 本のﾌｧｲﾙを変換済み、2
// 本は変換していません".
inline constexpr std::string_view kRunStopped = "変換を中止しました: ";
inline constexpr std::string_view kFilesConvertedBeforeStop = " 本のﾌｧｲﾙを変換済み、";
inline constexpr std::string_view kFilesNotConverted = " 本は変換していません";
inline constexpr std::string_view kAlreadyConverted = " は変換済みのため、変換しませんでした";
inline constexpr std::string_view kFilesAlreadyConverted = " 本は変換済みのため変換しませんでした";
inline constexpr std::string_view kRunCancelled = "変換を取りやめました (ﾌｧｲﾙは元のまま)";
inline constexpr std::string_view kNoCoordinatesInFile = "指示された SIMA ﾌｧｲﾙの中には座標ﾃﾞｰﾀが含まれていません";
inline constexpr std::string_view kNoFileWithCoordinates = "座標ﾃﾞｰﾀを含んだ SIMA ﾌｧｲﾙが見つかりません";
inline constexpr std::string_view kNoSimaFileInFolder = "指示されたﾌｫﾙﾀﾞ内に SIMA ﾌｧｲﾙが見つかりません";

}  // namespace tenkova::run_text
