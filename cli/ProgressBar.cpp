/*
 * Draws the two bars as one line of text on a terminal. Each setter stores its values and calls
 * Draw, which renders both bars and writes only when the text differs from drawn_. Clear blanks
 * that line and empties drawn_, so the two must agree on what is on the screen.
 */
#include "cli/ProgressBar.h"

#include <algorithm>

namespace tenkova::cli {

namespace {

// Characters of the line bar between its brackets.
constexpr int kBarWidth = 30;

// The part of the range that value has reached, scaled to of and cut down to a whole number: 50 in
// 0 to 200 with of 30 gives 7.
int Share(std::int32_t minimum, std::int32_t maximum, std::int32_t value, int of) {
  // An empty range counts as no progress and would otherwise divide by zero.
  if (maximum <= minimum) return 0;
  const double part = static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
  return static_cast<int>(std::clamp(part, 0.0, 1.0) * of);
}

}  // namespace

void ProgressBar::SetFiles(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  files_.minimum = minimum;
  files_.maximum = maximum;
  files_.value = value;
  Draw();
}

void ProgressBar::ShowFiles(bool visible) {
  files_.visible = visible;
  Draw();
}

void ProgressBar::SetLines(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  lines_.minimum = minimum;
  lines_.maximum = maximum;
  lines_.value = value;
  Draw();
}

void ProgressBar::ShowLines(bool visible) {
  lines_.visible = visible;
  Draw();
}

void ProgressBar::Clear() {
  if (drawn_.empty()) return;
  // The text is plain ASCII, so its size in bytes is also its width in columns.
  const std::string blank = '\r' + std::string(drawn_.size(), ' ') + '\r';
  std::fwrite(blank.data(), 1, blank.size(), terminal_);
  std::fflush(terminal_);
  drawn_.clear();
}

std::string ProgressBar::Render() const {
  std::string line;
  if (files_.visible) {
    line += "files " + std::to_string(files_.value) + "/" + std::to_string(files_.maximum);
  }
  if (lines_.visible) {
    if (!line.empty()) line += "  ";
    // Share keeps this within 0 to kBarWidth, so the count of dots below cannot go negative.
    const int filled = Share(lines_.minimum, lines_.maximum, lines_.value, kBarWidth);
    line += "lines [" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
            std::to_string(Share(lines_.minimum, lines_.maximum, lines_.value, 100)) + "%";
  }
  return line;
}

void ProgressBar::Draw() {
  const std::string line = Render();
  if (line == drawn_) return;
  // A shorter line would leave the end of the old one standing, as when "files 10/10" becomes
  // "files 9/10".
  if (line.size() < drawn_.size()) Clear();
  const std::string text = '\r' + line;
  std::fwrite(text.data(), 1, text.size(), terminal_);
  std::fflush(terminal_);
  drawn_ = line;
}

}  // namespace tenkova::cli
