/*
 * Loads the parameter file, if one is given, and then the correction grids into the engine,
 * recording each step in a ChainDescription. ChainText later turns that description into display
 * lines without needing the engine.
 */
#include "cli/EngineSetup.h"

#include "common/Platform.h"
#include "datum/CorrectionChain.h"

namespace tenkova::cli {

bool SetUpEngine(CalcMain& engine, const std::string& parameterFile, const std::vector<std::string>& thenFiles,
                 ChainDescription& chain, std::string& message) {
  // Cleared first, so a description that is used again keeps no grids from an earlier call.
  chain = {};
  chain.datumShift = !parameterFile.empty();
  if (chain.datumShift) {
    const LoadResult load = engine.LoadParameterFile(PathFromUtf8(parameterFile));
    if (!load.ok) {
      message = load.message;
      return false;
    }
    // The bytes the grid came from, hashed as they were read (or recorded
    // in the grid cache): the ledger need not read the file again.
    chain.parameterHash = load.contentHash;
  }
  std::vector<std::filesystem::path> paths;
  for (const std::string& file : thenFiles) paths.push_back(PathFromUtf8(file));
  const LoadResult load = engine.LoadCorrectionGrids(paths);
  if (!load.ok) {
    message = load.message;
    return false;
  }
  // Reached only after both loads succeeded; an earlier return leaves this setting of the engine
  // as it was.
  engine.SetDatumShift(chain.datumShift);
  const CorrectionChain& grids = engine.Corrections();
  // Path k is paired with grid k, so the engine's chain must keep the order and number of
  // thenFiles.
  for (std::size_t k = 0; k < grids.size(); ++k) {
    chain.grids.push_back({paths[k], grids[k].HeaderText(), grids[k].CorrectsHeight()});
  }
  return true;
}

std::string ChainText(const ChainDescription& chain) {
  std::string text;
  for (std::size_t k = 0; k < chain.grids.size(); ++k) {
    text += "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ " + std::to_string(k + 1) + ": " + PathToUtf8(chain.grids[k].path) + "\n";
    const std::string header = HeaderDisplayText(chain.grids[k].header);
    std::size_t from = 0;
    while (from < header.size()) {
      std::size_t end = header.find('\n', from);
      // The last line may lack its "\n": "A\nB" gives two indented lines, and so does "A\nB\n".
      if (end == std::string::npos) end = header.size();
      text += "  " + header.substr(from, end - from) + "\n";
      from = end + 1;
    }
  }
  return text;
}

}  // namespace tenkova::cli
