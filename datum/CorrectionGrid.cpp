#include "datum/CorrectionGrid.h"

#include <utility>

#include "datum/MeshCode.h"

namespace tenkova {

CorrectionGrid::CorrectionGrid(CorrectionColumns columns, std::unique_ptr<GridParameterTable> table,
                               std::vector<float> heights, std::string header)
    : columns_(columns), table_(std::move(table)), heights_(std::move(heights)), header_(std::move(header)) {}

bool CorrectionGrid::Lookup(double lat, double lon, Correction& correction) const {
  MeshCorners c;
  if (!FindMeshCorners(*table_, lat, lon, c)) return false;
  correction = Interpolate(c);
  return true;
}

bool CorrectionGrid::Lookup(double lat, double lon, Correction& correction, MeshCorners& last) const {
  if (!(lat >= 20 && lat <= 46 && lon >= 120 && lon <= 154)) return false;
  const MeshPosition base = LatLon2MeshCode(lat, lon);
  if (base.Code == last.code) {
    last.x = base.LonFraction;
    last.y = base.LatFraction;
  } else if (!FindCornerRows(*table_, base, last)) {
    last = MeshCorners{};
    return false;
  }
  correction = Interpolate(last);
  return true;
}

Correction CorrectionGrid::Interpolate(const MeshCorners& c) const {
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
  return result;
}

}  // namespace tenkova
