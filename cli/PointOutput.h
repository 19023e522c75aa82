#pragma once
// The output of one input line of the points filter, shared by the
// single-thread loop and the workers of a parallel run so that both write
// the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "batch/ChainDescription.h"
#include "cli/CommandOptions.h"
#include "cli/PointLine.h"
#include "common/LineReader.h"
#include "common/NumberPattern.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

// An output coordinate: six decimals in plain notation ("0.000000"),
// micrometres, as the engine rounds them.
class CoordinateText {
 public:
  std::string_view Format(double value) {
    char* end = pattern_.FormatTo(buffer_, value);
    return {buffer_, static_cast<std::size_t>(end - buffer_)};
  }

 private:
  NumberPattern pattern_{"0.000000"};
  char buffer_[400];  // pattern_.MaxSize() is 347
};

// The message for a line that holds no X and Y.
inline std::string UnreadableLineText(std::int64_t lineNumber) {
  return std::to_string(lineNumber) + " 行目: X と Y を読み取れません";
}

// The message for a line longer than the reader takes (LineReader): it gets
// the answer of an unreadable line.
inline std::string TooLongLineText(std::int64_t lineNumber) {
  return std::to_string(lineNumber) + " 行目: 行が長すぎるため読み取れません (1 行 " + std::to_string(kMaxLineBytes) +
         " ﾊﾞｲﾄまで)";
}

// The answer to a line that holds no X and Y.
inline constexpr std::string_view kUnreadableAnswer = "*\t*\n";

// Slot k's text, through out.AppendSlot(k, slot) where out has one (a
// worker of a parallel run, which fills in slots it has not written yet
// later), else appended as it is.
template <class Out>
void AppendSlotText(Out& out, std::size_t k, const Slot& slot) {
  if constexpr (requires { out.AppendSlot(k, slot); }) {
    out.AppendSlot(k, slot);
  } else {
    out.Append(std::string_view(slot.Text()));
  }
}

// Appends the output line for line (with its line feed) to out, which has
// Append(std::string_view) and Append(char).
// False when the line could not be read ("*\t*" was written); the caller
// reports it with UnreadableLineText.
template <class Out>
bool AppendPointLine(std::string_view line, CalcMain& engine, const PointsOptions& options,
                     CoordinateText& coordinate, Out& out) {
  if (IsPassThroughLine(line)) {
    out.Append(line);
    out.Append('\n');
    return true;
  }
  const bool chain = options.chain.HasCorrections();
  const std::optional<PlanePoint> point = chain ? ParsePointLineWithHeight(line) : ParsePointLine(line);
  if (!point) {
    out.Append(kUnreadableAnswer);
    return false;
  }
  const ConvertedPoint result = options.direction == Direction::TokyoToJgd
                                    ? engine.ConvertTokyoToJgd(point->x, point->y)
                                    : engine.ConvertJgdToTokyo(point->x, point->y);
  out.Append(coordinate.Format(result.x));
  out.Append('\t');
  out.Append(coordinate.Format(result.y));
  if (chain && options.chain.CorrectsHeight()) {
    out.Append('\t');
    if (point->h) {
      const bool corrected = result.corrections.heightCorrected && result.method != ConversionMethod::Failed;
      out.Append(coordinate.Format(corrected ? *point->h + result.corrections.heightShift : *point->h));
    }
  }
  if (options.slots) {
    const EngineSlots& slots = engine.Slots();
    std::size_t k = 0;
    for (const Slot* slot : {&slots.LatTokyo, &slots.LonTokyo, &slots.LatJgd, &slots.LonJgd, &slots.XTokyo,
                             &slots.YTokyo, &slots.XJgd, &slots.YJgd}) {
      out.Append('\t');
      AppendSlotText(out, k++, *slot);
    }
  }
  if (options.method) {
    out.Append('\t');
    if (chain || !options.chain.datumShift) {
      out.Append(MethodText(result.method, result.corrections, options.chain));
    } else {
      out.Append(MethodWord(result.method));
    }
  }
  out.Append('\n');
  return true;
}

}  // namespace tenkova::cli
