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
//
// The values lie in blocks, one per first-order mesh present, each holding
// its 80 x 80 third-order meshes in code order with every value of a mesh
// side by side: the four corners of a mesh are two pairs of neighbours, a
// couple of cache lines, whatever order the points come in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// One record of a correction grid file: the mesh code and its values in
// the file's order (dH; dB dL; dB dL dH).
struct CorrectionRecord {
  std::int32_t code;
  float values[3];
};

class CorrectionGrid {
 public:
  // How a set of records fits the grid.
  struct Placement {
    bool ok = true;
    std::size_t record = 0;  // when not ok: the first record that cannot be placed
    bool duplicate = false;  // ... because its mesh came before (else: its code is no mesh code)
  };

  // The grid of records (their values in the file's order for columns).
  // Every code must be a third-order mesh code (second-order digits 0 to 7)
  // given once; placement tells the first record that is not, and the grid
  // is then empty. header: the lines before the first record, each ended by
  // "\n", as read (bytes of the file, usually ASCII or CP932).
  CorrectionGrid(CorrectionColumns columns, const std::vector<CorrectionRecord>& records, std::string header,
                 Placement& placement);

  CorrectionColumns Columns() const { return columns_; }
  bool CorrectsPosition() const { return columns_ != CorrectionColumns::Height; }
  bool CorrectsHeight() const { return columns_ != CorrectionColumns::Horizontal; }
  const std::string& HeaderText() const { return header_; }
  std::int32_t RowCount() const { return rows_; }

  // The corners of the mesh a lookup found, kept for the next lookup of a
  // sequence (the steps of an inverse stay in one mesh nearly always).
  struct Cell {
    std::int32_t code = -1;  // none yet
    std::size_t sw = 0, se = 0, nw = 0, ne = 0;  // offsets of the corners' values
  };

  // The corrections at lat, lon (decimal degrees, on the datum the grid
  // corrects from). False, and correction untouched, outside the territory
  // (Territory.h: 20 <= lat <= 46, 120 <= lon <= 154) or where a corner of
  // the point's mesh is missing; the
  // corners are the mesh and its neighbours (NeighbourMeshCodes), as for the
  // TKY2JGD grid.
  bool Lookup(double lat, double lon, Correction& correction) const;
  // The same, reusing last when the point lies in the same mesh as the one
  // before; last starts default-constructed.
  bool Lookup(double lat, double lon, Correction& correction, Cell& last) const;

  // Bytes held by the values and the block index.
  std::size_t MemoryBytes() const;

 private:
  // The offset of a mesh's values, or -1 when its first-order mesh has no block.
  std::ptrdiff_t OffsetOf(std::int32_t code) const;
  bool FindCell(std::int32_t code, Cell& cell) const;

  CorrectionColumns columns_;
  std::size_t stride_;  // values per mesh
  std::int32_t rows_ = 0;
  std::vector<std::int32_t> blockOf_;  // by first-order code (p * 100 + u): block number, -1 for none
  std::vector<float> values_;          // blocks of 6400 meshes x stride_; NaN first value: no record
  std::string header_;
};

}  // namespace tenkova
