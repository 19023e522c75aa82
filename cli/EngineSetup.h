#pragma once
// The engine of a command, set up from its options: the TKY2JGD parameter
// file (if given) and the correction grids after it (--then, in order).

#include <string>
#include <vector>

#include "batch/ChainDescription.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

// Loads the files into engine and describes the chain; false (message set,
// naming the file) when one is refused. parameterFile empty: the run has no
// TKY2JGD step. The caller has checked that the parameter file exists.
bool SetUpEngine(CalcMain& engine, const std::string& parameterFile, const std::vector<std::string>& thenFiles,
                 ChainDescription& chain, std::string& message);

// The lines that name each correction grid of the chain and show its header
// ("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ 1: PATH" and the header lines, indented), UTF-8, each
// ended by "\n"; empty without correction grids.
std::string ChainText(const ChainDescription& chain);

}  // namespace tenkova::cli
