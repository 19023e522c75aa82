#pragma once
// What a run's conversion is made of, for the texts that tell how each
// point was converted: the TKY2JGD step (or none, for input already on
// JGD2000) and the correction grids after it, in order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ContentHash.h"
#include "common/PointConversion.h"

namespace tenkova {

struct CorrectionGridNote {
  std::filesystem::path path;
  std::string header;        // the file's header lines, each ended by "\n", bytes as read
  bool correctsHeight = false;
};

struct ChainDescription {
  bool datumShift = true;                  // the TKY2JGD step is part of the run
  std::vector<CorrectionGridNote> grids;  // in the order applied
  // XXH3-128 of the parameter file's bytes the TKY2JGD step was loaded
  // from, for the ledger's entries; none: the run hashes the file itself.
  std::optional<Hash128> parameterHash;
  bool HasCorrections() const { return !grids.empty(); }
  bool CorrectsHeight() const {
    for (const CorrectionGridNote& g : grids)
      if (g.correctsHeight) return true;
    return false;
  }
};

// The word for how the TKY2JGD step converted a point: "grid", "fallback"
// or "failed"; empty for a run without that step.
std::string_view MethodWord(ConversionMethod method);

// How one point was converted, step by step in the order of the chain,
// joined by "+": for the TKY2JGD step "grid", "fallback" or "failed"; for
// each correction grid "corrected", "outside" (no value there: passed
// through unchanged) or "failed" (its inverse did not settle); "skipped" for
// a step the conversion did not reach because a later one in its order (on
// the way back) failed. A run of TKY2JGD alone gives "grid", "fallback" or
// "failed", as ever; a run without the TKY2JGD step starts at the first
// correction grid ("failed" alone when the point failed before them).
void AppendMethodText(std::string& out, ConversionMethod method, const CorrectionSteps& steps,
                      const ChainDescription& chain);
std::string MethodText(ConversionMethod method, const CorrectionSteps& steps, const ChainDescription& chain);

// The header text of a correction grid file as UTF-8, for display: its
// bytes if they are UTF-8 (ASCII included), else read as CP932 (a byte that
// is no CP932 character shown as U+FFFD); trailing blank lines and line-end
// blanks dropped, control characters shown as "?".
std::string HeaderDisplayText(std::string_view header);

}  // namespace tenkova
