#pragma once
// Third-order mesh codes (30" x 45" meshes of the standard regional mesh).

#include <array>
#include <cstdint>
#include <string>

namespace tenkova {

struct MeshPosition {
  std::int16_t FirstOrder = 0;   // latitude band * 100 + longitude band, e.g. 5339
  std::int16_t SecondOrder = 0;  // second-order row * 10 + column, 0..77
  std::int16_t ThirdOrder = 0;   // third-order row * 10 + column, 0..99
  std::int32_t Code = 0;         // FirstOrder * 10000 + SecondOrder * 100 + ThirdOrder
  double LatFraction = 0;        // northward position inside the mesh, 0 south .. 1 north
  double LonFraction = 0;        // eastward position inside the mesh, 0 west .. 1 east

  // The code as text "0000-00-00", e.g. "5339-35-99".
  std::string Text() const;
};

// The mesh holding lat, lon (decimal degrees, north and east), and the
// point's place in it. Defined for 20 <= lat <= 46 and 120 <= lon <= 154
// (the caller checks). A point on a mesh boundary, up to the rounding of the
// multiplications, lies in the mesh north or east of it (fraction 0 or a
// tiny negative number).
MeshPosition LatLon2MeshCode(double lat, double lon);

// East, north and north-east neighbours of base, in that order: the meshes
// whose south-west corners are the other corners of base. Fractions are 0.
std::array<MeshPosition, 3> NeighbourMeshCodes(const MeshPosition& base);

}  // namespace tenkova
