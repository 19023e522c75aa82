#pragma once
// The message at the end of a run that did not convert every record through
// the grid.

#include <string>

#include "batch/RunResults.h"

namespace tenkova {

// One message listing, for every converted file with records converted by
// the three-parameter fallback, records that came back as the failure result
// (-9999) or records written back unchanged (those already holding -9999
// from an earlier run counted apart), or whose height field a height grid
// could not correct (no number in it), the count of each, and where the
// original coordinates are kept. Empty when every record of every converted
// file went through the grid.
std::string EndOfRunMessage(const RunSummary& summary);

}  // namespace tenkova
