#pragma once
// Reading a parameter file into a fresh grid table.
//
// The file: two header lines (read and ignored), then one record per line:
// mesh code (a whole number of up to eight digits), dB and dL (signed
// decimals, seconds of arc), separated by blanks and/or a comma. dB and dL
// are stored as the nearest 32-bit floats.

#include <filesystem>
#include <memory>
#include <string>

#include "common/ContentHash.h"
#include "datum/GridParameterTable.h"

namespace tenkova {

struct ParameterFileLoad {
  std::unique_ptr<GridParameterTable> table;  // null when refused
  std::string message;                        // UTF-8 refusal, names the file
  Hash128 contentHash;                        // of the bytes the table was read from (when it was)
  bool fromCache = false;                     // the table is the grid cache's (datum/GridCache.h)
};

// Refuses (table null) a file that cannot be opened or read, a malformed
// record (the message names the line), more than 500000 records, or no
// record after the header lines. Blank lines after the last record are
// ignored; a blank line followed by a record is malformed. On success the
// table holds every record in file order, with its index built.
// The file is read readBlock bytes at a time (tests give small blocks, so
// that lines straddle them).
ParameterFileLoad ReadParameterFile(const std::filesystem::path& path, std::size_t readBlock = std::size_t{1} << 18);

// One record line: true and the three values when it is well formed.
bool ParseParameterRecord(std::string_view line, std::int32_t& meshCode, float& dB, float& dL);

}  // namespace tenkova
