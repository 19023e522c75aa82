/*
 * Builds the closing text of a run from its summary in two passes: first the converted files with
 * records the grid did not handle, then the converted files that an earlier run had already
 * converted. A file can appear in both parts. An empty result means there is nothing to tell.
 */
#include "batch/RunReport.h"

#include <string_view>

#include "common/Platform.h"

namespace tenkova {

namespace {

// Adds nothing for a zero count, so the caller can pass every count without testing it.
void AppendCount(std::string& text, std::string_view label, std::int32_t count) {
  if (count == 0) return;
  text += "  ";
  text += label;
  text += ": ";
  text += std::to_string(count);
  text += " 点\n";
}

}  // namespace

std::string EndOfRunMessage(const RunSummary& summary) {
  std::string text;
  for (const FileOutcome& file : summary.files) {
    if (file.status != FileStatus::Converted) continue;
    const RecordCounts& c = file.counts;
    if (c.fallback == 0 && c.failed == 0 && c.unchanged == 0 && c.heightsNotNumber == 0) continue;
    if (text.empty()) text = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの格子で変換できなかった座標ﾃﾞｰﾀがあります\n";
    text += '\n';
    text += PathToUtf8(file.path);
    text += '\n';
    AppendCount(text, "3 ﾊﾟﾗﾒｰﾀ変換 (格子の範囲外、精度が低い)", c.fallback);
    AppendCount(text, "変換失敗 (-9999 を書き込み)", c.failed);
    // alreadyFailed is part of unchanged, so it is taken off here: 5 unchanged with 2 already
    // failed gives lines of 3 and 2.
    AppendCount(text, "変換できず元のまま", c.unchanged - c.alreadyFailed);
    AppendCount(text, "以前の変換失敗の値 (-9999) のため元のまま", c.alreadyFailed);
    AppendCount(text, "標高が数値でないため標高は元のまま", c.heightsNotNumber);
    if ((c.failed > 0 || c.unchanged > 0) && file.backupKept) {
      text += "  元の座標はﾊﾞｯｸｱｯﾌﾟ ";
      text += PathToUtf8(file.backupPath);
      text += " に残しています\n";
    }
  }
  // Files converted although an earlier run had converted them (the other
  // way, or again on request): so that nobody takes them for new ones.
  std::string before;
  for (const FileOutcome& file : summary.files) {
    if (file.status != FileStatus::Converted || file.convertedBefore.empty()) continue;
    if (before.empty()) before = "以前にも変換したﾌｧｲﾙを変換しました\n";
    before += "  " + file.convertedBefore + "\n";
  }
  // The first part already ends in a line end, so one more leaves a blank line between the two.
  if (!before.empty()) text += (text.empty() ? "" : "\n") + before;
  if (!text.empty()) text.pop_back();  // the last line end
  return text;
}

}  // namespace tenkova
