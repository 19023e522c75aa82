#pragma once
// Third-order mesh codes (30" x 45" meshes of the standard regional mesh,
// JIS X 0410): a first-order mesh spans 40' of latitude by 1 deg of
// longitude, is cut 8 x 8 into second-order meshes of 5' x 7'30", and each of
// those 10 x 10 into third-order meshes of 30" x 45". The eight-digit code
// pp uu q v r w names a third-order mesh; the grid's value under a code
// belongs to the south-west corner of its mesh.
//
// This file is the one home of the arithmetic between codes, their digits
// and the lattice of mesh corners.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tenkova {

// The digits of a code pp uu q v r w: p the first-order latitude band
// (latitude * 1.5, whole), u the first-order longitude band (whole degrees
// of longitude - 100), q and v the second-order row and column (0 to 7), r
// and w the third-order row and column (0 to 9).
struct MeshDigits {
  int p = 0, u = 0, q = 0, v = 0, r = 0, w = 0;
};

// The code of the digits: (p * 100 + u) * 10000 + (q * 10 + v) * 100 +
// r * 10 + w.
constexpr std::int32_t ComposeMeshCode(const MeshDigits& d) {
  return (d.p * 100 + d.u) * 10000 + (d.q * 10 + d.v) * 100 + d.r * 10 + d.w;
}

// A code in its three parts, as MeshPosition holds them: FirstOrder pp uu
// (0 to 9999), SecondOrder q v (0 to 77), ThirdOrder r w (0 to 99).
// Unsigned, so that what is worked out from them divides without sign, which
// takes fewer instructions: the grid index splits every code it looks up.
struct MeshCodeParts {
  std::uint32_t FirstOrder = 0, SecondOrder = 0, ThirdOrder = 0;
};

// The parts of a code of at most eight digits.
constexpr MeshCodeParts PartsOfMeshCode(std::uint32_t code) { return {code / 10000, code / 100 % 100, code % 100}; }

// True for a code laid out as a mesh: not negative, at most eight digits,
// second-order digits 0 to 7.
constexpr bool IsMeshCode(std::int32_t code) {
  if (code < 0 || code > 99999999) return false;
  const std::uint32_t second = PartsOfMeshCode(static_cast<std::uint32_t>(code)).SecondOrder;
  return second / 10 <= 7 && second % 10 <= 7;
}

// The grids' indexes give each first-order mesh present a block of its 6400
// third-order meshes, in the order of their second- and third-order digits
// (q * 8 + v, then r w), so that a mesh and its east, north and north-east
// neighbours lie side by side. First-order codes pp uu run from 0 to 9999.
inline constexpr std::size_t kFirstOrderMeshCodes = 10000;
inline constexpr std::size_t kMeshesPerFirstOrder = 6400;

// The place of a code's mesh in its first-order mesh's block, 0 to 6399.
constexpr std::uint32_t PlaceInFirstOrderMesh(const MeshCodeParts& parts) {
  return (parts.SecondOrder / 10 * 8 + parts.SecondOrder % 10) * 100 + parts.ThirdOrder;
}

// The digits of code; nothing for a code not laid out as a mesh.
constexpr std::optional<MeshDigits> SplitMeshCode(std::int32_t code) {
  if (!IsMeshCode(code)) return std::nullopt;
  const MeshCodeParts parts = PartsOfMeshCode(static_cast<std::uint32_t>(code));
  const auto digit = [](std::uint32_t d) { return static_cast<int>(d); };
  return MeshDigits{digit(parts.FirstOrder / 100), digit(parts.FirstOrder % 100), digit(parts.SecondOrder / 10),
                    digit(parts.SecondOrder % 10), digit(parts.ThirdOrder / 10),  digit(parts.ThirdOrder % 10)};
}

// The lattice of mesh corners: the south-west corner of a third-order mesh
// lies `row` steps of 30" north of the equator and `column` steps of 45"
// east of 0 deg of longitude (latitude row / 120, longitude column / 80
// degrees). Both count from 0 degrees; a code's longitude band counts from
// 100 deg east.
inline constexpr int kMeshRowsPerDegree = 120;    // steps of 30" in a degree of latitude
inline constexpr int kMeshColumnsPerDegree = 80;  // steps of 45" in a degree of longitude

struct MeshCorner {
  std::int32_t row = 0;
  std::int32_t column = 0;
};

// The code of the mesh whose south-west corner is corner, from the integers
// alone. Defined for corners from 0 deg north and 100 deg east to below
// 66 deg 40' north and 200 deg east (first-order bands 0 to 99).
constexpr MeshDigits MeshDigitsOfCorner(MeshCorner corner) {
  const int rowInBand = corner.row % 80;  // a first-order band is 80 rows and 80 columns
  const int columnInBand = corner.column % 80;
  return {corner.row / 80, corner.column / 80 - 100, rowInBand / 10, columnInBand / 10, rowInBand % 10,
          columnInBand % 10};
}
constexpr std::int32_t MeshCodeOfCorner(MeshCorner corner) { return ComposeMeshCode(MeshDigitsOfCorner(corner)); }

// The south-west corner of a code's mesh; nothing where SplitMeshCode gives
// nothing.
constexpr std::optional<MeshCorner> CornerOfMeshCode(std::int32_t code) {
  const std::optional<MeshDigits> d = SplitMeshCode(code);
  if (!d) return std::nullopt;
  return MeshCorner{d->p * 80 + d->q * 10 + d->r, (d->u + 100) * 80 + d->v * 10 + d->w};
}

// MeshPosition: a third-order mesh and where a point lies in it.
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
// point's place in it. Defined inside the territory (Territory.h:
// 20 <= lat <= 46 and 120 <= lon <= 154; the caller checks). A point on a
// mesh boundary, up to the rounding of the multiplications, lies in the mesh
// north or east of it (fraction 0 or a tiny negative number).
MeshPosition LatLon2MeshCode(double lat, double lon);

// East, north and north-east neighbours of base, in that order: the meshes
// whose south-west corners are the other corners of base. Fractions are 0.
std::array<MeshPosition, 3> NeighbourMeshCodes(const MeshPosition& base);

// The mesh holding lat, lon as its digits, with the point's place in it: the
// digits and fractions LatLon2MeshCode gives, before they are composed into
// parts and a code.
struct MeshDigitsAt {
  MeshDigits digits;
  double LatFraction = 0;
  double LonFraction = 0;
};
MeshDigitsAt LatLon2MeshDigits(double lat, double lon);

// Where the grids' blocks keep a mesh: its first-order code pp uu and its
// place in that code's block (PlaceInFirstOrderMesh of its parts).
struct MeshPlace {
  std::uint32_t FirstOrder = 0;
  std::uint32_t Place = 0;
};

// The place of the mesh of d (digits in range, as every mesh inside the
// territory has them): PlaceInFirstOrderMesh of its parts q v and r w.
constexpr MeshPlace PlaceOfMeshDigits(const MeshDigits& d) {
  return {static_cast<std::uint32_t>(d.p * 100 + d.u), static_cast<std::uint32_t>((d.q * 8 + d.v) * 100 + d.r * 10 + d.w)};
}

// The places of the mesh of d (digits in range, as every mesh inside the
// territory has them) and of its east, north and north-east neighbours, the
// order of NeighbourMeshCodes: the same meshes, found from the digits
// without composing and splitting their codes.
std::array<MeshPlace, 4> CornerPlaces(const MeshDigits& d);

}  // namespace tenkova
