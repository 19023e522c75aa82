#pragma once
// LookupGridShift: the grid correction at a point, from the four corners of
// its third-order mesh, bilinearly interpolated (InterpolateBilinear). At a
// corner it gives the corner's value exactly.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "datum/GridParameterTable.h"
#include "datum/MeshCode.h"

namespace tenkova {

// The interpolated corrections at a point.
struct GridShift {
  double dB = 0;  // latitude correction (seconds of arc); Tokyo + dB/3600 deg = JGD2000
  double dL = 0;  // longitude correction (seconds of arc)
};

// What a lookup gives where the grid has no value at the point: no shift,
// a value of its own rather than a number in the fields. (The engine writes
// its failure marker, -9999, only into the results of a conversion.)
inline constexpr std::nullopt_t NoGridValue = std::nullopt;

// sw + (se - sw) x + (nw - sw) y + (sw - se - nw + ne) x y, evaluated as
// a = se - sw; b = nw - sw; c = ((ne - se) - nw) + sw;
// ((sw + a x) + b y) + (c x) y. x eastward, y northward fraction.
double InterpolateBilinear(double sw, double se, double nw, double ne, double x, double y);

// The grid's corrections laid out by mesh, one first-order mesh at a time,
// copied from the table the first time a lookup reaches that mesh: a mesh's
// value is then one memory access away instead of two in a row (the index
// entry, then the row), which is what a lookup waits for. Made for one
// table, which must outlive it; shared by the engines of a run (the copy is
// made once, whichever thread reaches a mesh first: safe on any number of
// threads at once).
class GridValueBlocks {
 public:
  explicit GridValueBlocks(const GridParameterTable& table);
  ~GridValueBlocks();
  GridValueBlocks(const GridValueBlocks&) = delete;
  GridValueBlocks& operator=(const GridValueBlocks&) = delete;

 private:
  friend std::optional<GridShift> LookupGridShift(const GridParameterTable& table, const GridValueBlocks& blocks,
                                                  double lat, double lon);
  friend void PrefetchGridShift(const GridParameterTable& table, const GridValueBlocks& blocks, double lat,
                                double lon);
  using Kind = GridParameterTable::EntryKind;
  // By place: the row's value of a mesh held by one row; for any other a
  // mark in dB, a NaN no row holds (GridLookup.cpp), so that one read of a
  // corner gives both whether it has a value and the value.
  struct Block {
    std::array<GridParameterTable::Shift, kMeshesPerFirstOrder> values;
  };
  // The block of a table's block number, made on first use.
  const Block& BlockFor(std::int32_t number) const;

  const GridParameterTable& table_;
  std::size_t count_;
  std::unique_ptr<std::atomic<const Block*>[]> blocks_;  // by the table's block number
};

// lat, lon in decimal degrees. NoGridValue outside the territory
// (Territory.h: 20 <= lat <= 46, 120 <= lon <= 154) or when a corner row is
// missing. The corner rows are those a search from row 0 finds for the
// south-west corner, and for each further corner (east, north, north-east)
// a search starting at the previous corner's row and wrapping around.
std::optional<GridShift> LookupGridShift(const GridParameterTable& table, double lat, double lon);
// The same lookup, the same result to the last bit, through blocks: each
// corner held by one row is read from there; a corner held by several rows
// (where the search's start decides) sends the point through the table, as
// does a table other than the one blocks was made for.
std::optional<GridShift> LookupGridShift(const GridParameterTable& table, const GridValueBlocks& blocks, double lat,
                                         double lon);

// Asks the processor to start reading what the lookup through blocks near
// lat, lon (decimal degrees, roughly: a point a little off its mesh only
// wastes the hint) will read, so that it is at hand by the time the lookup
// comes: a hint, which changes no result. Nothing for a mesh whose values
// are not copied yet, or outside the territory.
void PrefetchGridShift(const GridParameterTable& table, const GridValueBlocks& blocks, double lat, double lon);

}  // namespace tenkova
