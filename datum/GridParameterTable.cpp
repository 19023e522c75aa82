#include "datum/GridParameterTable.h"

#include <algorithm>

namespace tenkova {

GridParameterTable::GridParameterTable(std::int32_t reservedRows) {
  const auto rows = static_cast<std::size_t>(reservedRows);
  meshCode_.reserve(rows);
  dB_.reserve(rows);
  dL_.reserve(rows);
  BuildIndex();
}

bool GridParameterTable::Append(std::int32_t meshCode, float dB, float dL) {
  if (RowCount() >= kCapacity) return false;
  meshCode_.push_back(meshCode);
  dB_.push_back(dB);
  dL_.push_back(dL);
  return true;
}

std::size_t GridParameterTable::Slot(std::int32_t code) const {
  // Fibonacci hashing: the top bits of code * 2^32 / golden ratio.
  const std::uint32_t h = static_cast<std::uint32_t>(code) * 2654435769u;
  return shift_ >= 32 ? 0 : static_cast<std::size_t>(h >> shift_);
}

void GridParameterTable::BuildIndex() {
  const std::size_t n = meshCode_.size();
  entries_.clear();
  entries_.reserve(n);
  for (std::size_t row = 0; row < n; ++row) {
    entries_.push_back({meshCode_[row], static_cast<std::int32_t>(row)});
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.code != b.code ? a.code < b.code : a.row < b.row;
  });

  // At least twice as many slots as rows, a power of two.
  std::uint32_t bits = 4;
  while ((std::size_t{1} << bits) < 2 * n) ++bits;
  shift_ = 32 - bits;
  slots_.assign(std::size_t{1} << bits, -1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0 && entries_[i - 1].code == entries_[i].code) continue;
    std::size_t s = Slot(entries_[i].code);
    while (slots_[s] >= 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::int32_t>(i);
  }
}

std::int32_t GridParameterTable::FindRow(std::int32_t code, std::int32_t from) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = Slot(code);
  std::int32_t first = -1;
  while (slots_[s] >= 0) {
    if (entries_[static_cast<std::size_t>(slots_[s])].code == code) {
      first = slots_[s];
      break;
    }
    s = (s + 1) & mask;
  }
  if (first < 0) return -1;
  const auto begin = entries_.begin() + first;
  // The usual case: the code occurs once.
  if (begin + 1 == entries_.end() || (begin + 1)->code != code) return begin->row;
  if (begin->row >= from) return begin->row;
  const auto end = std::upper_bound(begin, entries_.end(), code,
                                    [](std::int32_t c, const Entry& e) { return c < e.code; });
  const auto at = std::lower_bound(begin, end, from, [](const Entry& e, std::int32_t r) { return e.row < r; });
  return at != end ? at->row : begin->row;
}

std::size_t GridParameterTable::MemoryBytes() const {
  return meshCode_.capacity() * sizeof(std::int32_t) + dB_.capacity() * sizeof(float) +
         dL_.capacity() * sizeof(float) + entries_.capacity() * sizeof(Entry) +
         slots_.capacity() * sizeof(std::int32_t);
}

}  // namespace tenkova
