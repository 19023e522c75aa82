#pragma once
// GridParameterTable: the grid of datum corrections read from a TKY2JGD
// parameter file, one row per third-order mesh (MeshCode, dB, dL), in file
// order, with an index built after loading. dB and dL are the latitude and
// longitude corrections (緯度・経度の補正量) in seconds of arc, stored as
// 32-bit floats and widened to double for the arithmetic.
//
// Rows are numbered from 0 here (the first record of the file is row 0).
// The value under a mesh code belongs to the south-west corner of its mesh.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tenkova {

class GridParameterTable {
 public:
  static constexpr std::int32_t kCapacity = 500000;

  // Reserves the three columns for reservedRows rows (kCapacity for a load:
  // no row is ever allocated on its own). The index is built and empty.
  explicit GridParameterTable(std::int32_t reservedRows = kCapacity);

  // Adds a row; false (and nothing added) when the table is full.
  bool Append(std::int32_t meshCode, float dB, float dL);

  // Builds the lookup index; call once after the last Append.
  void BuildIndex();

  std::int32_t RowCount() const { return static_cast<std::int32_t>(meshCode_.size()); }
  std::int32_t MeshCode(std::int32_t row) const { return meshCode_[static_cast<std::size_t>(row)]; }
  float dB(std::int32_t row) const { return values_[static_cast<std::size_t>(row)].dB; }  // seconds of arc
  float dL(std::int32_t row) const { return values_[static_cast<std::size_t>(row)].dL; }  // seconds of arc

  // The row a search for code finds when it starts at row from and wraps
  // around: the first row at or after from holding code, else the first row
  // from row 0 holding it; -1 when no row holds it. From the index, never by
  // scanning the table. Needs BuildIndex.
  std::int32_t FindRow(std::int32_t code, std::int32_t from) const;

  // Bytes held by the columns and the index.
  std::size_t MemoryBytes() const;

 private:
  struct Entry {
    std::int32_t code;
    std::int32_t row;
  };
  // A row's two corrections side by side: one cache line gives both.
  struct Shift {
    float dB;
    float dL;
  };
  // What the index holds for a code: the row of a code held by one row;
  // for a code held by several, -(position of its first entry + 1) in
  // duplicates_; kNoRow for none.
  static constexpr std::int32_t kNoRow = INT32_MIN;

  // Where code lies in meshRows_; -1 when it is not laid out as a mesh
  // (not eight digits, or a second-order digit above 7: the hash holds
  // it), -2 when its first-order mesh has no block (no row holds it).
  std::ptrdiff_t BlockEntryOf(std::int32_t code) const;
  std::size_t SlotOf(std::int32_t code) const;
  // The row FindRow gives for an index entry of code.
  std::int32_t RowOf(std::int32_t code, std::int32_t entry, std::int32_t from) const;

  std::vector<std::int32_t> meshCode_;
  std::vector<Shift> values_;
  // The index. Mesh codes: one block of 6400 entries for each first-order
  // mesh present (blockOf_ gives its number, -1 for none), in the order of
  // the second-order and third-order digits, so that a mesh and its
  // neighbours have entries side by side. Other codes: a hash table of
  // (code, entry), code -1 marking an empty slot.
  std::vector<std::int32_t> blockOf_;
  std::vector<std::int32_t> meshRows_;
  std::vector<Entry> slots_;
  // The rows of every duplicated code as (code, row), sorted by code then row.
  std::vector<Entry> duplicates_;
  std::uint32_t shift_ = 32;
};

}  // namespace tenkova
