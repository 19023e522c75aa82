/*
 * Finds the height text in a record's tail and writes it anew with a correction added, keeping the
 * look of the old text.
 */
#include "batch/HeightField.h"

#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

HeightSpan HeightInTail(std::string_view tail) {
  if (tail.empty()) return {};
  const std::size_t start = 1;  // after the fifth comma
  const std::size_t comma = tail.find(',', start);
  // For the tail ",12.3,x" the next comma is at 5, which gives offset 1 and length 4; without a
  // sixth comma the height runs to the end.
  return {start, (comma == std::string_view::npos ? tail.size() : comma) - start};
}

std::optional<std::string> CorrectedHeightText(std::string_view text, double dH) {
  const std::optional<double> h = ParseNumber(text);
  if (!h) return std::nullopt;
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view number = text.substr(begin, end - begin);

  // The pattern of the old text: "0", "0." or "0." and its decimals as "0".
  std::string pattern = "0";
  if (const std::size_t point = number.find('.'); point != std::string_view::npos) {
    pattern += '.';
    // "12.34" has its point at 2 and a size of 5, so two zeros follow and the pattern is "0.00".
    pattern.append(number.size() - point - 1, '0');
  }
  std::string written = FormatNumber(*h + dH, pattern);
  std::string result(text.substr(0, begin));
  if (number.front() == '+' && written.front() != '-') result += '+';
  result += written;
  result.append(text.substr(end));
  return result;
}

}  // namespace tenkova
