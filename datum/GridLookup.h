#pragma once
// The grid correction at a point: the four corners of its mesh, bilinearly
// interpolated.

#include "datum/GridParameterTable.h"

namespace tenkova {

// Where the grid has no value, both fields hold this marker exactly.
inline constexpr double NoGridValue = -9999;

struct GridShift {
  double dB = 0;  // latitude correction (seconds of arc); Tokyo + dB/3600 deg = JGD2000
  double dL = 0;  // longitude correction (seconds of arc)
};

// sw + (se - sw) x + (nw - sw) y + (sw - se - nw + ne) x y, evaluated as
// a = se - sw; b = nw - sw; c = ((ne - se) - nw) + sw;
// ((sw + a x) + b y) + (c x) y. x eastward, y northward fraction.
double InterpolateBilinear(double sw, double se, double nw, double ne, double x, double y);

// lat, lon in decimal degrees. NoGridValue in both fields outside the
// territory (Territory.h: 20 <= lat <= 46, 120 <= lon <= 154) or when a
// corner row is missing. The
// corner rows are those a search from row 0 finds for the south-west corner,
// and for each further corner (east, north, north-east) a search starting at
// the previous corner's row and wrapping around.
GridShift LookupGridShift(const GridParameterTable& table, double lat, double lon);

}  // namespace tenkova
