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

bool GridParameterTable::Append(std::int32_t meshCode, float dB, float dL) {
  if (RowCount() >= kCapacity) return false;
  meshCode_.push_back(meshCode);
  values_.push_back({dB, dL});
  return true;
}

std::ptrdiff_t GridParameterTable::BlockEntryOf(std::int32_t code) const {
  if (!IsMeshCode(code)) return -1;
  const MeshCodeParts parts = PartsOfMeshCode(static_cast<std::uint32_t>(code));
  const std::int32_t block = blockOf_.empty() ? -1 : blockOf_[parts.FirstOrder];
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
  std::vector<Entry> entries;
  entries.reserve(n);
  for (std::size_t row = 0; row < n; ++row) entries.push_back({meshCode_[row], static_cast<std::int32_t>(row)});
  const auto byCodeThenRow = [](const Entry& a, const Entry& b) {
    return a.code != b.code ? a.code < b.code : a.row < b.row;
  };
  // A file in mesh-code order (the usual one) gives them sorted already.
  if (!std::is_sorted(entries.begin(), entries.end(), byCodeThenRow)) {
    std::sort(entries.begin(), entries.end(), byCodeThenRow);
  }

  // The first-order meshes present, each given a block in code order.
  blockOf_.assign(kFirstOrderCodes, -1);
  meshRows_.clear();
  duplicates_.clear();
  std::vector<Entry> others;  // the codes not laid out as meshes
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end].code == entries[i].code) ++end;
    Entry entry{entries[i].code, entries[i].row};
    if (end - i > 1) {
      entry.row = -static_cast<std::int32_t>(duplicates_.size()) - 1;
      duplicates_.insert(duplicates_.end(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                         entries.begin() + static_cast<std::ptrdiff_t>(end));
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
}

std::int32_t GridParameterTable::FindRow(std::int32_t code, std::int32_t from) const {
  const std::ptrdiff_t at = BlockEntryOf(code);
  if (at >= 0) return RowOf(code, meshRows_[static_cast<std::size_t>(at)], from);
  if (at == -2 || slots_.empty() || code < 0) return -1;
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = SlotOf(code);
  while (slots_[s].code != code) {
    if (slots_[s].code < 0) return -1;
    s = (s + 1) & mask;
  }
  return RowOf(code, slots_[s].row, from);
}

std::int32_t GridParameterTable::RowOf(std::int32_t code, std::int32_t entry, std::int32_t from) const {
  if (entry >= 0) return entry;  // the usual case: the code occurs once
  if (entry == kNoRow) return -1;
  const auto begin = duplicates_.begin() + (-entry - 1);
  if (begin->row >= from) return begin->row;
  const auto end = std::upper_bound(begin, duplicates_.end(), code,
                                    [](std::int32_t c, const Entry& e) { return c < e.code; });
  const auto at = std::lower_bound(begin, end, from, [](const Entry& e, std::int32_t r) { return e.row < r; });
  return at != end ? at->row : begin->row;
}

std::size_t GridParameterTable::MemoryBytes() const {
  return meshCode_.capacity() * sizeof(std::int32_t) + values_.capacity() * sizeof(Shift) +
         blockOf_.capacity() * sizeof(std::int32_t) + meshRows_.capacity() * sizeof(std::int32_t) +
         slots_.capacity() * sizeof(Entry) + duplicates_.capacity() * sizeof(Entry);
}

}  // namespace tenkova
