#pragma once
// LookupGridShift: the grid correction at a point, from the four corners of
// its third-order mesh, bilinearly interpolated (InterpolateBilinear). At a
// corner it gives the corner's value exactly.

#include <optional>

#include "datum/GridParameterTable.h"

namespace tenkova {

// The interpolated corrections at a point.
struct GridShift {
  double dB = 0;  // latitude correction (seconds of arc); Tokyo + dB/3600 deg = JGD2000
  double dL = 0;  // longitude correction (seconds of arc)
};

// What a lookup gives where the grid has no value at the point: no shift,
// a value of its own rather than a number in the fields. (The engine writes
// its failure marker, -9999, only into the results of a conversion.)
inline constexpr std::nullopt_t NoGridValue = std::nullopt;

// sw + (se - sw) x + (nw - sw) y + (sw - se - nw + ne) x y, evaluated as
// a = se - sw; b = nw - sw; c = ((ne - se) - nw) + sw;
// ((sw + a x) + b y) + (c x) y. x eastward, y northward fraction.
double InterpolateBilinear(double sw, double se, double nw, double ne, double x, double y);

// lat, lon in decimal degrees. NoGridValue outside the territory
// (Territory.h: 20 <= lat <= 46, 120 <= lon <= 154) or when a corner row is
// missing. The corner rows are those a search from row 0 finds for the
// south-west corner, and for each further corner (east, north, north-east)
// a search starting at the previous corner's row and wrapping around.
std::optional<GridShift> LookupGridShift(const GridParameterTable& table, double lat, double lon);

}  // namespace tenkova
