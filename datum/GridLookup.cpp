#include "datum/GridLookup.h"

#include "datum/MeshCode.h"
#include "datum/Territory.h"

namespace tenkova {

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
    block->kinds[place] = kind;
    block->values[place] = kind == Kind::One ? GridParameterTable::Shift{table_.dB(row), table_.dL(row)}
                                             : GridParameterTable::Shift{0, 0};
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
  if (!(lat >= kTerritorySouth && lat <= kTerritoryNorth && lon >= kTerritoryWest && lon <= kTerritoryEast)) {
    return NoGridValue;
  }
  const MeshPosition base = LatLon2MeshCode(lat, lon);
  const auto neighbours = NeighbourMeshCodes(base);
  // Inside the territory every position here is laid out as a mesh (second-
  // order digits 0 to 7), and its parts are those the table splits its code
  // into. A code no row holds ends the lookup whatever the search's start
  // (FindRow gives -1 for it from any row); one held by a single row has
  // that row's value whatever the start.
  const MeshPosition* const corners[4] = {&base, &neighbours[0], &neighbours[1], &neighbours[2]};
  GridParameterTable::Shift corner[4];
  bool several = false;
  std::int32_t firstOrder = -1;
  const GridValueBlocks::Block* block = nullptr;
  for (int k = 0; k < 4; ++k) {
    const MeshPosition& mesh = *corners[k];
    if (mesh.FirstOrder != firstOrder) {
      firstOrder = mesh.FirstOrder;
      const std::int32_t number = table.BlockOf(static_cast<std::uint32_t>(firstOrder));
      if (number < 0) return NoGridValue;
      block = &blocks.BlockFor(number);
    }
    const std::uint32_t place = PlaceInFirstOrderMesh({static_cast<std::uint32_t>(mesh.FirstOrder),
                                                       static_cast<std::uint32_t>(mesh.SecondOrder),
                                                       static_cast<std::uint32_t>(mesh.ThirdOrder)});
    const GridParameterTable::EntryKind kind = block->kinds[place];
    if (kind == GridParameterTable::EntryKind::None) return NoGridValue;
    if (kind == GridParameterTable::EntryKind::Several) several = true;
    corner[k] = block->values[place];
  }
  if (several) return LookupGridShift(table, lat, lon);

  const double x = base.LonFraction;
  const double y = base.LatFraction;
  GridShift shift;
  shift.dB = InterpolateBilinear(corner[0].dB, corner[1].dB, corner[2].dB, corner[3].dB, x, y);
  shift.dL = InterpolateBilinear(corner[0].dL, corner[1].dL, corner[2].dL, corner[3].dL, x, y);
  return shift;
}

std::optional<GridShift> LookupGridShift(const GridParameterTable& table, double lat, double lon) {
  if (!(lat >= kTerritorySouth && lat <= kTerritoryNorth && lon >= kTerritoryWest && lon <= kTerritoryEast)) {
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
