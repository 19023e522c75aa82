#pragma once
// Reading a correction grid file (the TKY2JGD mesh family's files of an
// event: touhokutaiheiyouoki2011.par, ..._h.par, hyokorevBM_jgd2024_h.par).
//
// The file: header lines (any text, kept), then one record per line: an
// eight-digit mesh code followed by one number (dH, metres), two (dB dL,
// seconds of arc) or three (dB dL dH), the same count on every record;
// blanks and/or a comma between fields; lines end in CR LF, CR or LF. The
// header is every line before the first line that reads as a record; a line
// that begins like a record (eight digits, a separator, a number) must read
// as one, so that a damaged first record is refused rather than taken as
// header text. The values are stored as the nearest 32-bit floats.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "datum/CorrectionGrid.h"

namespace tenkova {

// Header lines accepted before the first record. The authority's files have
// a few to about twenty; a file with more is taken as no correction grid.
inline constexpr std::int32_t kMaxCorrectionHeaderLines = 100;

// Bounds of a plausible correction: earthquakes moved the ground by metres
// (a few tenths of a second of arc), the 2025 revision of heights by less
// than a few metres. A value beyond them is a damaged file, refused like a
// malformed record.
inline constexpr double kMaxCorrectionSeconds = 100;
inline constexpr double kMaxCorrectionMetres = 100;

// Records a file may hold, as many as a TKY2JGD parameter file.
inline constexpr std::int32_t kMaxCorrectionRecords = 500000;

struct CorrectionGridLoad {
  std::unique_ptr<const CorrectionGrid> grid;  // null when refused
  std::string message;                         // UTF-8 refusal: what, the line, the file
};

// Refuses (grid null) a file that cannot be opened or read, one without a
// record in its first kMaxCorrectionHeaderLines + 1 lines, a malformed record
// or one whose count of values differs from the first record's (the message
// names the line), a correction beyond the plausible bounds, a mesh code
// that is no third-order mesh code (a second-order digit above 7) or comes
// twice, more than kMaxCorrectionRecords records, or no record at all. Blank lines
// after the last record are ignored; a blank line followed by a record is
// malformed.
CorrectionGridLoad ReadCorrectionGrid(const std::filesystem::path& path);

// One line: the number of values after the mesh code (1 to 3) when it reads
// as a record, with the code and the values; 0 when it does not (values
// then unspecified).
int ParseCorrectionRecord(std::string_view line, std::int32_t& meshCode, float (&values)[3]);

}  // namespace tenkova
