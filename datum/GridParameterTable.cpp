#include "datum/GridParameterTable.h"

#include <algorithm>

#include "datum/MeshCode.h"

namespace tenkova {

namespace {

// The index's blocks, one per first-order mesh present (datum/MeshCode.h).
constexpr std::size_t kFirstOrderCodes = kFirstOrderMeshCodes;
constexpr std::size_t kBlockSize = kMeshesPerFirstOrder;

}  // namespace

GridParameterTable::GridParameterTable(std::int32_t reservedRows) {
  const auto rows = static_cast<std::size_t>(reservedRows);
  meshCode_.reserve(rows);
  values_.reserve(rows);
  BuildIndex();
}

std::ptrdiff_t GridParameterTable::BlockEntryOf(std::int32_t code) const {
  if (!IsMeshCode(code)) return -1;
  const MeshCodeParts parts = PartsOfMeshCode(static_cast<std::uint32_t>(code));
  const std::int32_t block = blockOfView_.empty() ? -1 : blockOfView_[parts.FirstOrder];
  if (block < 0) return -2;
  const std::uint32_t entry = PlaceInFirstOrderMesh(parts);
  return static_cast<std::ptrdiff_t>(static_cast<std::size_t>(block) * kBlockSize + static_cast<std::size_t>(entry));
}

std::size_t GridParameterTable::SlotOf(std::int32_t code) const {
  // Fibonacci hashing: the top bits of code * 2^32 / golden ratio.
  const std::uint32_t h = static_cast<std::uint32_t>(code) * 2654435769u;
  return static_cast<std::size_t>(h >> shift_);
}

void GridParameterTable::BuildIndex() {
  const std::size_t n = meshCode_.size();
  // The rows by code, then by row. A file in mesh-code order (the usual
  // one) has them so already: its rows are taken as they are.
  const bool inCodeOrder = std::is_sorted(meshCode_.begin(), meshCode_.end());
  std::vector<Entry> sorted;
  if (!inCodeOrder) {
    sorted.reserve(n);
    for (std::size_t row = 0; row < n; ++row) sorted.push_back({meshCode_[row], static_cast<std::int32_t>(row)});
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return a.code != b.code ? a.code < b.code : a.row < b.row; });
  }
  const auto entryAt = [&](std::size_t i) {
    return inCodeOrder ? Entry{meshCode_[i], static_cast<std::int32_t>(i)} : sorted[i];
  };

  // The first-order meshes present, each given a block in code order.
  blockOf_.assign(kFirstOrderCodes, -1);
  blockOfView_ = blockOf_;  // BlockEntryOf reads it while the blocks are laid out
  meshRows_.clear();
  duplicates_.clear();
  std::vector<Entry> others;  // the codes not laid out as meshes
  for (std::size_t i = 0; i < n;) {
    Entry entry = entryAt(i);
    std::size_t end = i + 1;
    while (end < n && entryAt(end).code == entry.code) ++end;
    if (end - i > 1) {
      entry.row = -static_cast<std::int32_t>(duplicates_.size()) - 1;
      for (std::size_t k = i; k < end; ++k) duplicates_.push_back(entryAt(k));
    }
    std::ptrdiff_t at = BlockEntryOf(entry.code);
    if (at == -2) {
      // A first-order mesh not seen yet: its block comes next.
      blockOf_[PartsOfMeshCode(static_cast<std::uint32_t>(entry.code)).FirstOrder] =
          static_cast<std::int32_t>(meshRows_.size() / kBlockSize);
      meshRows_.resize(meshRows_.size() + kBlockSize, kNoRow);
      at = BlockEntryOf(entry.code);
    }
    if (at >= 0) {
      meshRows_[static_cast<std::size_t>(at)] = entry.row;
    } else {
      others.push_back(entry);
    }
    i = end;
  }

  // The other codes in a hash table, at least twice as many slots as codes,
  // a power of two.
  std::uint32_t bits = 4;
  while ((std::size_t{1} << bits) < 2 * others.size()) ++bits;
  shift_ = 32 - bits;
  slots_.assign(std::size_t{1} << bits, Entry{-1, kNoRow});
  const std::size_t mask = slots_.size() - 1;
  for (const Entry& entry : others) {
    std::size_t s = SlotOf(entry.code);
    while (slots_[s].code >= 0) s = (s + 1) & mask;
    slots_[s] = entry;
  }
  ViewOwned();
}

void GridParameterTable::ViewOwned() {
  meshCodeView_ = meshCode_;
  valuesView_ = values_;
  blockOfView_ = blockOf_;
  meshRowsView_ = meshRows_;
  slotsView_ = slots_;
  duplicatesView_ = duplicates_;
}

GridParameterTable::Image GridParameterTable::View() const {
  return {meshCodeView_, valuesView_, blockOfView_, meshRowsView_, slotsView_, duplicatesView_, shift_};
}

std::unique_ptr<GridParameterTable> GridParameterTable::FromImage(const Image& image,
                                                                  std::shared_ptr<const void> holder) {
  const std::size_t rows = image.meshCode.size();
  if (rows > static_cast<std::size_t>(kCapacity) || image.values.size() != rows) return nullptr;
  // Blocks: numbered 0 .. blocks - 1, each of kBlockSize entries.
  if (image.blockOf.size() != kFirstOrderCodes || image.meshRows.size() % kBlockSize != 0) return nullptr;
  const auto blocks = static_cast<std::int64_t>(image.meshRows.size() / kBlockSize);
  for (const std::int32_t block : image.blockOf) {
    if (block < -1 || block >= blocks) return nullptr;
  }
  // Hash table: a power of two of at least 16 slots, addressed by the top
  // bits that shift leaves.
  const std::size_t slotCount = image.hashSlots.size();
  if (slotCount < 16 || (slotCount & (slotCount - 1)) != 0 || image.shift >= 32 ||
      (std::size_t{1} << (32 - image.shift)) != slotCount) {
    return nullptr;
  }
  // What a hash entry may hold: a row, kNoRow, or the start of a run of
  // duplicates of the same code.
  const auto duplicates = static_cast<std::int64_t>(image.duplicates.size());
  const auto usable = [&](std::int32_t entry, std::int32_t code) {
    if (entry == kNoRow) return true;
    if (entry >= 0) return static_cast<std::size_t>(entry) < rows;
    const std::int64_t at = -static_cast<std::int64_t>(entry) - 1;
    return at < duplicates && image.duplicates[static_cast<std::size_t>(at)].code == code;
  };
  bool anyEmptySlot = false;
  for (const Entry& e : image.hashSlots) {
    if (e.code < 0) {
      anyEmptySlot = true;  // the probe of a missing code ends there
    } else if (e.row == kNoRow || !usable(e.row, e.code)) {
      return nullptr;
    }
  }
  if (!anyEmptySlot) return nullptr;
  for (const Entry& e : image.duplicates) {
    if (e.row < 0 || static_cast<std::size_t>(e.row) >= rows) return nullptr;
  }
  for (std::size_t i = 1; i < image.duplicates.size(); ++i) {
    const Entry& a = image.duplicates[i - 1];
    const Entry& b = image.duplicates[i];
    if (a.code > b.code || (a.code == b.code && a.row >= b.row)) return nullptr;
  }
  // The block entries (hundreds of thousands) are not looked at here: the
  // lookup takes a row from them only when the table has it, and the run of
  // duplicates only when it is there (RowOf), which costs it a comparison
  // where a check here would cost a pass over the whole index.

  auto table = std::unique_ptr<GridParameterTable>(new GridParameterTable(0));
  table->meshCodeView_ = image.meshCode;
  table->valuesView_ = image.values;
  table->blockOfView_ = image.blockOf;
  table->meshRowsView_ = image.meshRows;
  table->slotsView_ = image.hashSlots;
  table->duplicatesView_ = image.duplicates;
  table->shift_ = image.shift;
  table->holder_ = std::move(holder);
  return table;
}

std::int32_t GridParameterTable::FindRow(std::int32_t code, std::int32_t from) const {
  const std::ptrdiff_t at = BlockEntryOf(code);
  if (at >= 0) return RowOf(code, meshRowsView_[static_cast<std::size_t>(at)], from);
  if (at == -2 || slotsView_.empty() || code < 0) return -1;
  const std::size_t mask = slotsView_.size() - 1;
  std::size_t s = SlotOf(code);
  while (slotsView_[s].code != code) {
    if (slotsView_[s].code < 0) return -1;
    s = (s + 1) & mask;
  }
  return RowOf(code, slotsView_[s].row, from);
}

std::int32_t GridParameterTable::RowOf(std::int32_t code, std::int32_t entry, std::int32_t from) const {
  if (entry >= 0) return entry < RowCount() ? entry : -1;  // the usual case: the code occurs once
  if (entry == kNoRow) return -1;
  const auto first = static_cast<std::size_t>(-static_cast<std::int64_t>(entry) - 1);
  if (first >= duplicatesView_.size()) return -1;
  const auto begin = duplicatesView_.begin() + static_cast<std::ptrdiff_t>(first);
  if (begin->row >= from) return begin->row;
  const auto end = std::upper_bound(begin, duplicatesView_.end(), code,
                                    [](std::int32_t c, const Entry& e) { return c < e.code; });
  const auto at = std::lower_bound(begin, end, from, [](const Entry& e, std::int32_t r) { return e.row < r; });
  return at != end ? at->row : begin->row;
}

std::int32_t GridParameterTable::BlockCount() const {
  return static_cast<std::int32_t>(meshRowsView_.size() / kBlockSize);
}

std::int32_t GridParameterTable::BlockOf(std::uint32_t firstOrder) const {
  return firstOrder < blockOfView_.size() ? blockOfView_[firstOrder] : -1;
}

GridParameterTable::EntryKind GridParameterTable::EntryAt(std::int32_t block, std::uint32_t place,
                                                          std::int32_t& row) const {
  const std::int32_t entry =
      meshRowsView_[static_cast<std::size_t>(block) * kBlockSize + static_cast<std::size_t>(place)];
  // As RowOf reads the entry.
  if (entry >= 0) {
    row = entry;
    return entry < RowCount() ? EntryKind::One : EntryKind::None;
  }
  if (entry == kNoRow) return EntryKind::None;
  const auto first = static_cast<std::size_t>(-static_cast<std::int64_t>(entry) - 1);
  return first < duplicatesView_.size() ? EntryKind::Several : EntryKind::None;
}

std::size_t GridParameterTable::MemoryBytes() const {
  if (holder_) {
    return meshCodeView_.size_bytes() + valuesView_.size_bytes() + blockOfView_.size_bytes() +
           meshRowsView_.size_bytes() + slotsView_.size_bytes() + duplicatesView_.size_bytes();
  }
  return meshCode_.capacity() * sizeof(std::int32_t) + values_.capacity() * sizeof(Shift) +
         blockOf_.capacity() * sizeof(std::int32_t) + meshRows_.capacity() * sizeof(std::int32_t) +
         slots_.capacity() * sizeof(Entry) + duplicates_.capacity() * sizeof(Entry);
}

}  // namespace tenkova
