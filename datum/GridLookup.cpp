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
