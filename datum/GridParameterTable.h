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
#include <memory>
#include <span>
#include <vector>

namespace tenkova {

class GridParameterTable {
 public:
  static constexpr std::int32_t kCapacity = 500000;

  // An index entry: a code and a row (or what the index holds for it).
  struct Entry {
    std::int32_t code;
    std::int32_t row;
  };
  // A row's two corrections side by side: one cache line gives both.
  struct Shift {
    float dB;
    float dL;
  };
  // The table as it lies in memory: the rows and the built index, for a
  // copy kept outside the process (the grid cache) and read back in place.
  struct Image {
    std::span<const std::int32_t> meshCode;
    std::span<const Shift> values;
    std::span<const std::int32_t> blockOf;
    std::span<const std::int32_t> meshRows;
    std::span<const Entry> hashSlots;
    std::span<const Entry> duplicates;
    std::uint32_t shift = 32;
  };

  // Reserves the three columns for reservedRows rows (kCapacity for a load:
  // no row is ever allocated on its own). The index is built and empty.
  explicit GridParameterTable(std::int32_t reservedRows = kCapacity);
  // The lookups read through views of the table's own storage: a copy
  // would read the original's. A move keeps them (the storage moves along).
  GridParameterTable(const GridParameterTable&) = delete;
  GridParameterTable& operator=(const GridParameterTable&) = delete;
  GridParameterTable(GridParameterTable&&) = default;
  GridParameterTable& operator=(GridParameterTable&&) = default;

  // Adds a row; false (and nothing added) when the table is full.
  bool Append(std::int32_t meshCode, float dB, float dL) {
    if (meshCode_.size() >= static_cast<std::size_t>(kCapacity)) return false;
    meshCode_.push_back(meshCode);
    values_.push_back({dB, dL});
    meshCodeView_ = meshCode_;
    valuesView_ = values_;
    return true;
  }

  // Builds the lookup index; call once after the last Append.
  void BuildIndex();

  // The rows and the built index of this table.
  Image View() const;
  // A table that reads image in place (no Append on it), keeping holder
  // alive as long as it lives; null unless the image's parts fit together
  // (sizes, block numbers, hash table, duplicates), so that no lookup can
  // reach outside it: the block entries, too many to look at here, are
  // checked by the lookup as it takes them. Consistency does not prove the
  // image belongs to a given file: that is the caller's to check.
  static std::unique_ptr<GridParameterTable> FromImage(const Image& image, std::shared_ptr<const void> holder);

  std::int32_t RowCount() const { return static_cast<std::int32_t>(meshCodeView_.size()); }
  std::int32_t MeshCode(std::int32_t row) const { return meshCodeView_[static_cast<std::size_t>(row)]; }
  float dB(std::int32_t row) const { return valuesView_[static_cast<std::size_t>(row)].dB; }  // seconds of arc
  float dL(std::int32_t row) const { return valuesView_[static_cast<std::size_t>(row)].dL; }  // seconds of arc

  // The row a search for code finds when it starts at row from and wraps
  // around: the first row at or after from holding code, else the first row
  // from row 0 holding it; -1 when no row holds it. From the index, never by
  // scanning the table. Needs BuildIndex.
  std::int32_t FindRow(std::int32_t code, std::int32_t from) const;

  // What the index holds for a mesh, as FindRow reads it: no row holds its
  // code (FindRow gives -1 whatever the start), one row does (FindRow gives
  // that row whatever the start), or several do (the start decides).
  enum class EntryKind : std::uint8_t { None, One, Several };
  // The index's blocks, one per first-order mesh present (MeshCode.h).
  std::int32_t BlockCount() const;
  // The block of a first-order mesh (pp uu, 0 to 9999); -1 for none.
  std::int32_t BlockOf(std::uint32_t firstOrder) const;
  // The entry of the mesh at place (PlaceInFirstOrderMesh) of block, and
  // with One its row.
  EntryKind EntryAt(std::int32_t block, std::uint32_t place, std::int32_t& row) const;

  // Bytes held by the columns and the index (those of the process; an image
  // read in place counts as its size).
  std::size_t MemoryBytes() const;

 private:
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

  // What the lookups read: the vectors above, or an image held by holder_.
  void ViewOwned();
  std::span<const std::int32_t> meshCodeView_;
  std::span<const Shift> valuesView_;
  std::span<const std::int32_t> blockOfView_;
  std::span<const std::int32_t> meshRowsView_;
  std::span<const Entry> slotsView_;
  std::span<const Entry> duplicatesView_;
  std::shared_ptr<const void> holder_;
};

}  // namespace tenkova
