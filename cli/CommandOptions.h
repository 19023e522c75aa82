#pragma once
// The options of the two commands as given on the command line (UTF-8).

#include <string>
#include <vector>

#include "batch/ChainDescription.h"
#include "batch/ConversionRequest.h"

namespace tenkova::cli {

struct ConvertOptions {
  std::string parameterFile;         // empty: no TKY2JGD step (the input is on JGD2000 already)
  std::vector<std::string> thenFiles;  // correction grids applied after it, in this order
  std::string zone;  // the text given; "1" to "19" name a zone
  std::string digits = "4";
  Direction direction = Direction::TokyoToJgd;
  bool deleteBackup = false;
  std::string reportFile;  // empty: no report
  std::string target;      // a .sim file or a folder
  bool again = false;      // convert files that already hold an earlier run's output too
  std::string ledgerFolder;  // the ledger of conversions; empty: the user's
  int jobs = 0;            // worker threads; 0: one per core; the files come out the same for any number
};

struct PointsOptions {
  std::string parameterFile;           // empty: no TKY2JGD step
  std::vector<std::string> thenFiles;  // correction grids, in this order
  std::string zone;
  Direction direction = Direction::TokyoToJgd;
  bool slots = false;   // append the eight engine slot texts
  bool method = false;  // append grid, fallback or failed
  int jobs = 1;         // worker threads; the output is the same for any number
  // Filled by the command from the loaded engine, not by the parser: the
  // steps of the conversion, for the method texts and the height column.
  ChainDescription chain;
};

// The zone list position that a zone text stands for: 1 to 19 for the
// whole numbers "1" to "19" (blanks around and a leading "+" allowed), -1
// for any other text.
int ZonePosition(const std::string& zoneText);

}  // namespace tenkova::cli
