/*
 * Holds one grid's corrections in memory and interpolates them at a point. The constructor spreads
 * the records over blocks of 6400 meshes and notes each block in blockOf_, so that OffsetOf
 * reaches a mesh's values by arithmetic instead of a search. Lookup turns a position into a mesh
 * code, has FindCell collect the offsets of the four corners, and blends their values by the
 * point's place in the mesh. NaN as a mesh's first value means that it has no record; the
 * constructor and FindCell both rely on this.
 */
#include "datum/CorrectionGrid.h"

#include <cmath>
#include <limits>
#include <utility>

#include "datum/GridLookup.h"
#include "datum/MeshCode.h"
#include "datum/Territory.h"

namespace tenkova {

namespace {

// The blocks of 6400 meshes, one per first-order mesh present
// (datum/MeshCode.h).
constexpr std::size_t kFirstOrderCodes = kFirstOrderMeshCodes;
constexpr std::size_t kBlockMeshes = kMeshesPerFirstOrder;

// The place of a code's mesh within its block; -1 when the code is no
// third-order mesh code (a second-order digit above 7, or not eight digits).
std::ptrdiff_t PlaceInBlock(std::int32_t code) {
  if (!IsMeshCode(code)) return -1;
  return static_cast<std::ptrdiff_t>(PlaceInFirstOrderMesh(PartsOfMeshCode(static_cast<std::uint32_t>(code))));
}

// The first-order mesh (pp uu) of a code laid out as a mesh.
std::size_t FirstOrderOf(std::int32_t code) {
  // Makes no check of its own. The callers run PlaceInBlock first, since the result is used
  // directly as an index into blockOf_.
  return PartsOfMeshCode(static_cast<std::uint32_t>(code)).FirstOrder;
}

}  // namespace

CorrectionGrid::CorrectionGrid(CorrectionColumns columns, const std::vector<CorrectionRecord>& records,
                               std::string header, Placement& placement)
    : columns_(columns), stride_(static_cast<std::size_t>(columns)), header_(std::move(header)) {
  placement = {};
  blockOf_.assign(kFirstOrderCodes, -1);
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t k = 0; k < records.size(); ++k) {
    const CorrectionRecord& r = records[k];
    const std::ptrdiff_t place = PlaceInBlock(r.code);
    // An existing block does not make a duplicate, because its other meshes stay NaN until their
    // records come; only a filled first value does.
    const bool duplicate = place >= 0 && OffsetOf(r.code) >= 0 && !std::isnan(values_[static_cast<std::size_t>(OffsetOf(r.code))]);
    if (place < 0 || duplicate) {
      placement = {false, k, duplicate};
      // Discards the records placed so far: with no block left, OffsetOf gives -1 for every code
      // and lookups find nothing.
      blockOf_.assign(kFirstOrderCodes, -1);
      values_.clear();
      return;
    }
    std::int32_t& block = blockOf_[FirstOrderOf(r.code)];
    if (block < 0) {
      // The new block's number is the count of blocks already stored. With stride 3 a block takes
      // 19200 floats, so at 38400 values the next is number 2.
      block = static_cast<std::int32_t>(values_.size() / (kBlockMeshes * stride_));
      values_.resize(values_.size() + kBlockMeshes * stride_, kNone);
    }
    const auto at = static_cast<std::size_t>(OffsetOf(r.code));
    for (std::size_t i = 0; i < stride_; ++i) values_[at + i] = r.values[i];
  }
  rows_ = static_cast<std::int32_t>(records.size());
}

std::ptrdiff_t CorrectionGrid::OffsetOf(std::int32_t code) const {
  const std::ptrdiff_t place = PlaceInBlock(code);
  if (place < 0) return -1;
  const std::int32_t block = blockOf_[FirstOrderOf(code)];
  if (block < 0) return -1;
  // Block 1, place 5 and stride 2 give (6400 + 5) * 2 = 12810: dB lies there and dL at 12811. An
  // offset shows only that the block exists; the caller still has to test for NaN.
  return (static_cast<std::ptrdiff_t>(block) * static_cast<std::ptrdiff_t>(kBlockMeshes) + place) *
         static_cast<std::ptrdiff_t>(stride_);
}

bool CorrectionGrid::FindCell(std::int32_t code, Cell& cell) const {
  const MeshCodeParts parts = PartsOfMeshCode(static_cast<std::uint32_t>(code));
  MeshPosition base;
  base.FirstOrder = static_cast<std::int16_t>(parts.FirstOrder);
  base.SecondOrder = static_cast<std::int16_t>(parts.SecondOrder);
  base.ThirdOrder = static_cast<std::int16_t>(parts.ThirdOrder);
  const auto neighbours = NeighbourMeshCodes(base);
  // The order must match the fields of Cell after code, which are sw, se, nw, ne, because the
  // offsets are assigned by position below.
  const std::int32_t codes[4] = {code, neighbours[0].Code, neighbours[1].Code, neighbours[2].Code};
  std::size_t offsets[4];
  for (int k = 0; k < 4; ++k) {
    const std::ptrdiff_t at = OffsetOf(codes[k]);
    if (at < 0 || std::isnan(values_[static_cast<std::size_t>(at)])) return false;
    offsets[k] = static_cast<std::size_t>(at);
  }
  cell = {code, offsets[0], offsets[1], offsets[2], offsets[3]};
  return true;
}

bool CorrectionGrid::Lookup(double lat, double lon, Correction& correction) const {
  Cell cell;
  return Lookup(lat, lon, correction, cell);
}

bool CorrectionGrid::Lookup(double lat, double lon, Correction& correction, Cell& last) const {
  if (!InsideTerritory(lat, lon)) {
    return false;
  }
  const MeshPosition base = LatLon2MeshCode(lat, lon);
  // A matching code skips the search and uses the stored offsets, which index this grid's values_.
  // A Cell must therefore not be carried over to another grid.
  if (base.Code != last.code && !FindCell(base.Code, last)) {
    last = Cell{};
    return false;
  }
  const double x = base.LonFraction;
  const double y = base.LatFraction;
  const float* v = values_.data();
  const auto at = [&](std::size_t column) {
    return InterpolateBilinear(v[last.sw + column], v[last.se + column], v[last.nw + column], v[last.ne + column],
                               x, y);
  };
  // Filled apart from the caller's correction; members the columns do not cover keep their 0.
  Correction result;
  switch (columns_) {
    case CorrectionColumns::Height:
      result.dH = at(0);
      break;
    case CorrectionColumns::Horizontal:
      result.dB = at(0);
      result.dL = at(1);
      break;
    case CorrectionColumns::HorizontalAndHeight:
      result.dB = at(0);
      result.dL = at(1);
      result.dH = at(2);
      break;
  }
  correction = result;
  return true;
}

std::size_t CorrectionGrid::MemoryBytes() const {
  return values_.capacity() * sizeof(float) + blockOf_.capacity() * sizeof(std::int32_t);
}

}  // namespace tenkova
