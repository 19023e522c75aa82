#pragma once
// A correction grid of the TKY2JGD mesh family: the corrections one event
// (an earthquake, a revision of heights) brought to JGD2000 positions or
// heights, one value per third-order mesh (30" x 45"), belonging to the
// mesh's south-west corner and interpolated bilinearly inside the mesh.
//
// Which columns the file had decides what the grid corrects: dB and dL
// (seconds of arc, "after minus before"), dH (metres), or all three. A
// correction grid has no fallback: where a corner of the point's mesh is
// missing it has no value, and the point passes through it unchanged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datum/GridLookup.h"
#include "datum/GridParameterTable.h"

namespace tenkova {

// What a correction grid corrects, from the number of values on its records.
enum class CorrectionColumns : std::uint8_t {
  Height = 1,               // dH
  Horizontal = 2,           // dB dL
  HorizontalAndHeight = 3,  // dB dL dH
};

// The interpolated corrections at a point. dB, dL in seconds of arc (after =
// before + d / 3600 degrees), dH in metres (after = before + dH); a
// correction the grid does not hold is 0.
struct Correction {
  double dB = 0;
  double dL = 0;
  double dH = 0;
};

class CorrectionGrid {
 public:
  // table holds every record's mesh code, with dB and dL for a grid with
  // horizontal columns (0 for a height grid), its index built; heights holds
  // dH per row of table for a grid with a height column, else nothing.
  // header: the lines before the first record, each ended by "\n", as read
  // (bytes of the file, usually ASCII or CP932).
  CorrectionGrid(CorrectionColumns columns, std::unique_ptr<GridParameterTable> table, std::vector<float> heights,
                 std::string header);

  CorrectionColumns Columns() const { return columns_; }
  bool CorrectsPosition() const { return columns_ != CorrectionColumns::Height; }
  bool CorrectsHeight() const { return columns_ != CorrectionColumns::Horizontal; }
  const std::string& HeaderText() const { return header_; }
  std::int32_t RowCount() const { return table_->RowCount(); }

  // The corrections at lat, lon (decimal degrees, on the datum the grid
  // corrects from). False, and correction untouched, outside 20 <= lat <= 46,
  // 120 <= lon <= 154 or where a corner of the point's mesh is missing; the
  // corners are found as for the TKY2JGD grid (FindMeshCorners).
  bool Lookup(double lat, double lon, Correction& correction) const;

  // The same, keeping in last the corner rows of the mesh it found: a point
  // in the same mesh as the one before (the steps of an inverse) needs no
  // search. last starts default-constructed; one per sequence of lookups.
  bool Lookup(double lat, double lon, Correction& correction, MeshCorners& last) const;

 private:
  Correction Interpolate(const MeshCorners& c) const;

  CorrectionColumns columns_;
  std::unique_ptr<GridParameterTable> table_;
  std::vector<float> heights_;  // metres, by row of table_
  std::string header_;
};

}  // namespace tenkova
