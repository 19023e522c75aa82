#pragma once
// Rewrites a TKY2JGD parameter file, or the horizontal corrections of a
// correction grid file, as an NTv2 grid (.gsb), the grid format that PROJ's
// hgridshift reads. The project uses it only to compare its own datum shift
// and correction grids with PROJ; the tool itself never reads NTv2. Its
// reading of the files is its own, apart from the engine's loaders.
//
// The parameter file: two header lines, then one grid point per line, "mesh
// code, dB, dL" separated by blanks or commas, the corrections in seconds of
// arc (JGD2000 = Tokyo + correction). The value of a mesh belongs to its
// south-west corner, a node of the lattice of mesh corners (30" by 45",
// datum/MeshCode.h).
//
// A correction grid file: header lines up to the first line that reads as a
// record (mesh code and one to three numbers: dH; dB dL; dB dL dH, the same
// count on every record), blanks or commas between fields.
//
// The NTv2 file: one subgrid over the bounding box of the meshes, 30" by 45"
// cells, rows from south to north, nodes east to west within a row; NTv2
// counts longitude positive west, so the header's longitudes are negated and
// the longitude shift is stored as minus the eastward shift. float32 values,
// little-endian. A node without a mesh in the parameter file holds NaN (PROJ
// has no no-data marker for NTv2; zero would be a plausible wrong shift).
// When a mesh code occurs twice, its first row is taken. Meshes the engine
// never looks up (outside 20-46 deg N, 120-154 deg E, but for the row and
// column just beyond the north and east bounds) are left out, which bounds
// the file to about 140 MB.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tenkova {

enum class ParLayout {
  Tky2jgd,     // two header lines, then mesh code, dB, dL
  Correction,  // header lines up to the first record, then mesh code and 1 to 3 values
};

// The grid points of a parameter file on a regular lattice.
struct MeshLattice {
  // Lattice indices (datum/MeshCode.h: rows of 30" from the equator, columns
  // of 45" from 0 deg) of the south-west node.
  std::int32_t southRow = 0;
  std::int32_t westColumn = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // Row-major from the south-west node, west to east: dB and dL in seconds of
  // arc, NaN where the file has no mesh.
  std::vector<float> dB;
  std::vector<float> dL;
  std::vector<float> dH;    // metres, for a correction grid with a height column; else empty
  int valuesPerRecord = 2;  // 1 (dH), 2 (dB dL), 3 (dB dL dH)
  ParLayout layout = ParLayout::Tky2jgd;
  std::int64_t records = 0;     // records read from the file
  std::int64_t duplicates = 0;  // records whose mesh code came earlier
  std::int64_t outside = 0;     // records left out: beyond the engine's domain
};

struct LatticeResult {
  bool ok = false;
  std::string message;  // names the file and, for a bad record, its line
  MeshLattice lattice;
};

// Reads the parameter file at path. Refuses an unreadable file, a malformed
// record (not the numbers of its layout, or not a third-order mesh code) and
// a file without records.
LatticeResult ReadMeshLattice(const std::filesystem::path& path, ParLayout layout = ParLayout::Tky2jgd);

// Writes lattice as NTv2 to path (for a correction grid: JGD2000 to
// JGD2011, both on GRS-80); false (message set) when it cannot be written or
// the lattice holds no horizontal corrections, and then no file is left
// behind.
bool WriteNtv2(const MeshLattice& lattice, const std::filesystem::path& path, std::string& message);

}  // namespace tenkova
