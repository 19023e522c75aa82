#include "datum/GridLookup.h"

#include <bit>
#include <cmath>

#include "datum/MeshCode.h"
#include "datum/Territory.h"

namespace tenkova {

namespace {

// The marks of the values by mesh, in a place's dB: no row holds the mesh's
// code; or its value is decided by the table's search, for a code several
// rows hold (the search's start decides which) and for a row whose dB is
// itself not a number (the loader refuses any such value, but the mark must
// not be mistaken for a value). Any NaN but the first mark sends the point
// to the search, which gives the table's own answer whatever the row.
constexpr std::uint32_t kNoRowMark = 0x7FC0'0001;
constexpr std::uint32_t kSearchMark = 0x7FC0'0002;

GridParameterTable::Shift Marked(std::uint32_t mark) { return {std::bit_cast<float>(mark), 0}; }

}  // namespace

double InterpolateBilinear(double sw, double se, double nw, double ne, double x, double y) {
  const double a = se - sw;
  const double b = nw - sw;
  const double c = ((ne - se) - nw) + sw;
  return ((sw + a * x) + b * y) + (c * x) * y;
}

GridValueBlocks::GridValueBlocks(const GridParameterTable& table)
    : table_(table),
      count_(static_cast<std::size_t>(table.BlockCount())),
      blocks_(std::make_unique<std::atomic<const Block*>[]>(count_)) {
  for (std::size_t k = 0; k < count_; ++k) blocks_[k].store(nullptr, std::memory_order_relaxed);
}

GridValueBlocks::~GridValueBlocks() {
  for (std::size_t k = 0; k < count_; ++k) delete blocks_[k].load(std::memory_order_relaxed);
}

const GridValueBlocks::Block& GridValueBlocks::BlockFor(std::int32_t number) const {
  std::atomic<const Block*>& at = blocks_[static_cast<std::size_t>(number)];
  if (const Block* made = at.load(std::memory_order_acquire)) return *made;
  auto block = std::make_unique<Block>();
  for (std::uint32_t place = 0; place < kMeshesPerFirstOrder; ++place) {
    std::int32_t row = -1;
    const Kind kind = table_.EntryAt(number, place, row);
    if (kind == Kind::None) {
      block->values[place] = Marked(kNoRowMark);
    } else if (kind == Kind::Several || std::isnan(table_.dB(row))) {
      block->values[place] = Marked(kSearchMark);
    } else {
      block->values[place] = GridParameterTable::Shift{table_.dB(row), table_.dL(row)};
    }
  }
  // Another thread may have made it meanwhile: the first one made stays.
  const Block* expected = nullptr;
  if (at.compare_exchange_strong(expected, block.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *block.release();
  }
  return *expected;
}

std::optional<GridShift> LookupGridShift(const GridParameterTable& table, const GridValueBlocks& blocks, double lat,
                                         double lon) {
  if (&table != &blocks.table_) return LookupGridShift(table, lat, lon);
  if (!InsideTerritory(lat, lon)) {
    return NoGridValue;
  }
  const MeshDigitsAt base = LatLon2MeshDigits(lat, lon);
  // Inside the territory every position here is laid out as a mesh (second-
  // order digits 0 to 7), and its parts are those the table splits its code
  // into. A code no row holds ends the lookup whatever the search's start
  // (FindRow gives -1 for it from any row); one held by a single row has
  // that row's value whatever the start.
  const std::array<MeshPlace, 4> corners = CornerPlaces(base.digits);
  GridParameterTable::Shift corner[4];
  std::uint32_t firstOrder = corners[0].FirstOrder + 1;  // none yet
  const GridValueBlocks::Block* block = nullptr;
  for (int k = 0; k < 4; ++k) {
    const MeshPlace& mesh = corners[static_cast<std::size_t>(k)];
    if (mesh.FirstOrder != firstOrder) {
      firstOrder = mesh.FirstOrder;
      const std::int32_t number = table.BlockOf(firstOrder);
      if (number < 0) return NoGridValue;
      block = &blocks.BlockFor(number);
    }
    corner[k] = block->values[mesh.Place];
  }
  bool several = false;
  for (const GridParameterTable::Shift& value : corner) {
    if (std::isnan(value.dB)) {
      if (std::bit_cast<std::uint32_t>(value.dB) == kNoRowMark) return NoGridValue;
      several = true;
    }
  }
  if (several) return LookupGridShift(table, lat, lon);

  const double x = base.LonFraction;
  const double y = base.LatFraction;
  GridShift shift;
  shift.dB = InterpolateBilinear(corner[0].dB, corner[1].dB, corner[2].dB, corner[3].dB, x, y);
  shift.dL = InterpolateBilinear(corner[0].dL, corner[1].dL, corner[2].dL, corner[3].dL, x, y);
  return shift;
}

void PrefetchGridShift(const GridParameterTable& table, const GridValueBlocks& blocks, double lat, double lon) {
  if (&table != &blocks.table_) return;
  if (!InsideTerritory(lat, lon)) return;
  // The lattice corner south-west of the point, and its mesh's place.
  const MeshCorner corner{static_cast<std::int32_t>(lat * kMeshRowsPerDegree),
                          static_cast<std::int32_t>(lon * kMeshColumnsPerDegree)};
  const MeshPlace mesh = PlaceOfMeshDigits(MeshDigitsOfCorner(corner));
  const std::int32_t number = table.BlockOf(mesh.FirstOrder);
  if (number < 0) return;
  const GridValueBlocks::Block* block = blocks.blocks_[static_cast<std::size_t>(number)].load(std::memory_order_acquire);
  if (block == nullptr) return;
#if defined(__GNUC__) || defined(__clang__)
  // The mesh and its east neighbour, and the row north of them.
  __builtin_prefetch(&block->values[mesh.Place]);
  if (mesh.Place + 11 < kMeshesPerFirstOrder) __builtin_prefetch(&block->values[mesh.Place + 11]);
#endif
}

std::optional<GridShift> LookupGridShift(const GridParameterTable& table, double lat, double lon) {
  if (!InsideTerritory(lat, lon)) {
    return NoGridValue;
  }
  const MeshPosition base = LatLon2MeshCode(lat, lon);
  const auto neighbours = NeighbourMeshCodes(base);

  const std::int32_t sw = table.FindRow(base.Code, 0);
  if (sw < 0) return NoGridValue;
  const std::int32_t se = table.FindRow(neighbours[0].Code, sw);
  if (se < 0) return NoGridValue;
  const std::int32_t nw = table.FindRow(neighbours[1].Code, se);
  if (nw < 0) return NoGridValue;
  const std::int32_t ne = table.FindRow(neighbours[2].Code, nw);
  if (ne < 0) return NoGridValue;

  const double x = base.LonFraction;
  const double y = base.LatFraction;
  GridShift shift;
  shift.dB = InterpolateBilinear(table.dB(sw), table.dB(se), table.dB(nw), table.dB(ne), x, y);
  shift.dL = InterpolateBilinear(table.dL(sw), table.dL(se), table.dL(nw), table.dL(ne), x, y);
  return shift;
}

}  // namespace tenkova
