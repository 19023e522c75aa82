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

// The rows of the four corners of the mesh holding a point, and the point's
// place in it: x the eastward, y the northward fraction (0 to 1).
struct MeshCorners {
  std::int32_t code = -1;  // the mesh's code (its south-west corner)
  std::int32_t sw = -1, se = -1, nw = -1, ne = -1;
  double x = 0, y = 0;
};

struct MeshPosition;

// The corner rows of the mesh base (a result of LatLon2MeshCode), its code
// and fractions into corners; false when a corner row is missing.
bool FindCornerRows(const GridParameterTable& table, const MeshPosition& base, MeshCorners& corners);

// lat, lon in decimal degrees. False outside 20 <= lat <= 46,
// 120 <= lon <= 154 or when a corner row is missing. The corner rows are
// those a search from row 0 finds for the south-west corner, and for each
// further corner (east, north, north-east) a search starting at the
// previous corner's row and wrapping around.
bool FindMeshCorners(const GridParameterTable& table, double lat, double lon, MeshCorners& corners);

// lat, lon in decimal degrees. NoGridValue in both fields outside
// 20 <= lat <= 46, 120 <= lon <= 154 or when a corner row is missing (the
// corners of FindMeshCorners).
GridShift LookupGridShift(const GridParameterTable& table, double lat, double lon);

}  // namespace tenkova
