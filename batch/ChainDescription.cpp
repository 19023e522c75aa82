/*
 * Turns the outcome of a point's conversion, and a correction grid's header, into display text.
 * The method text is built from the chain, which says which steps exist, and the point's
 * CorrectionSteps, whose bits and failed index refer to positions in chain.grids.
 */
#include "batch/ChainDescription.h"

#include "common/Cp932Text.h"

namespace tenkova {

std::string_view MethodWord(ConversionMethod method) {
  switch (method) {
    case ConversionMethod::Grid:
      return "grid";
    case ConversionMethod::Fallback:
      return "fallback";
    case ConversionMethod::Failed:
      return "failed";
    case ConversionMethod::NoDatumShift:
      return "";
  }
  return "failed";
}

void AppendMethodText(std::string& out, ConversionMethod method, const CorrectionSteps& steps,
                      const ChainDescription& chain) {
  // Text already in out gets no "+" before the first word, since only what is added from here on
  // counts.
  const std::size_t start = out.size();
  const auto word = [&](std::string_view text) {
    if (out.size() > start) out += '+';
    out.append(text);
  };
  if (chain.datumShift) {
    // A failed grid index means the way back stopped before this step, so with two grids and
    // failed = 1, reached = 0 the text is "skipped+skipped+failed".
    word(steps.failed >= 0 ? "skipped" : MethodWord(method));
  } else if (method == ConversionMethod::Failed && steps.failed < 0) {
    word("failed");  // before the first correction grid (an absurd input)
    return;
  }
  for (std::size_t k = 0; k < chain.grids.size(); ++k) {
    // Bit k stands for grid k, so k must stay below the width of unsigned.
    const unsigned bit = 1u << k;
    if (steps.failed == static_cast<int>(k)) {
      word("failed");
    } else if (!(steps.reached & bit)) {
      word("skipped");
    } else {
      word(steps.corrected & bit ? "corrected" : "outside");
    }
  }
}

std::string MethodText(ConversionMethod method, const CorrectionSteps& steps, const ChainDescription& chain) {
  std::string text;
  AppendMethodText(text, method, steps, chain);
  return text;
}

std::string HeaderDisplayText(std::string_view header) {
  const std::string text = IsUtf8(header) ? std::string(header) : Cp932ToUtf8(header);
  // Each line without the blanks at its end; no blank lines at the end.
  std::string lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::size_t last = end;
    while (last > from && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r')) --last;
    // Control characters (a terminal's escape sequences among them) are
    // never shown as they are.
    for (std::size_t i = from; i < last; ++i) {
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and turn
      // into "?".
      const auto c = static_cast<unsigned char>(text[i]);
      lines += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : text[i];
    }
    lines += '\n';
    from = end + 1;
  }
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

}  // namespace tenkova
