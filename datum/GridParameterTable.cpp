#include "datum/GridParameterTable.h"

#include <algorithm>

namespace tenkova {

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

  // At least twice as many slots as rows, a power of two.
  std::uint32_t bits = 4;
  while ((std::size_t{1} << bits) < 2 * n) ++bits;
  shift_ = 32 - bits;
  slots_.assign(std::size_t{1} << bits, Slot{-1, -1});
  duplicates_.clear();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end].code == entries[i].code) ++end;
    Slot slot{entries[i].code, entries[i].row};
    if (end - i > 1) {
      slot.row = -static_cast<std::int32_t>(duplicates_.size()) - 1;
      duplicates_.insert(duplicates_.end(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                         entries.begin() + static_cast<std::ptrdiff_t>(end));
    }
    std::size_t s = SlotOf(slot.code);
    while (slots_[s].code >= 0) s = (s + 1) & mask;
    slots_[s] = slot;
    i = end;
  }
}

namespace {

// How many rows from the starting row are looked at before the index: the
// east neighbour of a mesh is usually the next row, the north one ten rows
// on; 16 codes are one cache line.
constexpr std::int32_t kNearRows = 16;

}  // namespace

std::int32_t GridParameterTable::FindRow(std::int32_t code, std::int32_t from) const {
  // The first row at or after from holding code, when it lies among the
  // next few rows, is the answer itself: no row before it can come first.
  if (from > 0) {
    const std::int32_t end = std::min(from + kNearRows, RowCount());
    for (std::int32_t row = from; row < end; ++row) {
      if (meshCode_[static_cast<std::size_t>(row)] == code) return row;
    }
  }
  return FindRowInIndex(code, from);
}

std::int32_t GridParameterTable::FindRowInIndex(std::int32_t code, std::int32_t from) const {
  if (slots_.empty() || code < 0) return -1;
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = SlotOf(code);
  while (slots_[s].code != code) {
    if (slots_[s].code < 0) return -1;
    s = (s + 1) & mask;
  }
  const std::int32_t row = slots_[s].row;
  if (row >= 0) return row;  // the usual case: the code occurs once
  const auto begin = duplicates_.begin() + (-row - 1);
  if (begin->row >= from) return begin->row;
  const auto end = std::upper_bound(begin, duplicates_.end(), code,
                                    [](std::int32_t c, const Entry& e) { return c < e.code; });
  const auto at = std::lower_bound(begin, end, from, [](const Entry& e, std::int32_t r) { return e.row < r; });
  return at != end ? at->row : begin->row;
}

std::size_t GridParameterTable::MemoryBytes() const {
  return meshCode_.capacity() * sizeof(std::int32_t) + values_.capacity() * sizeof(Shift) +
         slots_.capacity() * sizeof(Slot) +
         duplicates_.capacity() * sizeof(Entry);
}

}  // namespace tenkova
