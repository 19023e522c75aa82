#include "datum/CorrectionGrid.h"

#include <utility>

#include "datum/GridLookup.h"

namespace tenkova {

CorrectionGrid::CorrectionGrid(CorrectionColumns columns, std::unique_ptr<GridParameterTable> table,
                               std::vector<float> heights, std::string header)
    : columns_(columns), table_(std::move(table)), heights_(std::move(heights)), header_(std::move(header)) {}

bool CorrectionGrid::Lookup(double lat, double lon, Correction& correction) const {
  MeshCorners c;
  if (!FindMeshCorners(*table_, lat, lon, c)) return false;
  const GridParameterTable& t = *table_;
  Correction result;
  if (CorrectsPosition()) {
    result.dB = InterpolateBilinear(t.dB(c.sw), t.dB(c.se), t.dB(c.nw), t.dB(c.ne), c.x, c.y);
    result.dL = InterpolateBilinear(t.dL(c.sw), t.dL(c.se), t.dL(c.nw), t.dL(c.ne), c.x, c.y);
  }
  if (CorrectsHeight()) {
    const auto h = [this](std::int32_t row) { return heights_[static_cast<std::size_t>(row)]; };
    result.dH = InterpolateBilinear(h(c.sw), h(c.se), h(c.nw), h(c.ne), c.x, c.y);
  }
  correction = result;
  return true;
}

}  // namespace tenkova
