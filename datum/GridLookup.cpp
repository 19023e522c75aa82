#include "datum/GridLookup.h"

#include "datum/MeshCode.h"

namespace tenkova {

double InterpolateBilinear(double sw, double se, double nw, double ne, double x, double y) {
  const double a = se - sw;
  const double b = nw - sw;
  const double c = ((ne - se) - nw) + sw;
  return ((sw + a * x) + b * y) + (c * x) * y;
}

bool FindMeshCorners(const GridParameterTable& table, double lat, double lon, MeshCorners& corners) {
  if (!(lat >= 20 && lat <= 46 && lon >= 120 && lon <= 154)) return false;
  return FindCornerRows(table, LatLon2MeshCode(lat, lon), corners);
}

bool FindCornerRows(const GridParameterTable& table, const MeshPosition& base, MeshCorners& corners) {
  const auto neighbours = NeighbourMeshCodes(base);

  const std::int32_t sw = table.FindRow(base.Code, 0);
  if (sw < 0) return false;
  const std::int32_t se = table.FindRow(neighbours[0].Code, sw);
  if (se < 0) return false;
  const std::int32_t nw = table.FindRow(neighbours[1].Code, se);
  if (nw < 0) return false;
  const std::int32_t ne = table.FindRow(neighbours[2].Code, nw);
  if (ne < 0) return false;
  corners = {base.Code, sw, se, nw, ne, base.LonFraction, base.LatFraction};
  return true;
}

GridShift LookupGridShift(const GridParameterTable& table, double lat, double lon) {
  MeshCorners c;
  if (!FindMeshCorners(table, lat, lon, c)) return {NoGridValue, NoGridValue};
  GridShift shift;
  shift.dB = InterpolateBilinear(table.dB(c.sw), table.dB(c.se), table.dB(c.nw), table.dB(c.ne), c.x, c.y);
  shift.dL = InterpolateBilinear(table.dL(c.sw), table.dL(c.se), table.dL(c.nw), table.dL(c.ne), c.x, c.y);
  return shift;
}

}  // namespace tenkova
