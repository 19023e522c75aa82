#include "datum/MeshCode.h"

#include <cmath>

#include "common/NumberPattern.h"

namespace tenkova {

namespace {

int Truncate(double value) { return static_cast<int>(std::trunc(value)); }

MeshPosition Compose(const MeshDigits& d) {
  MeshPosition m;
  m.FirstOrder = static_cast<std::int16_t>(d.p * 100 + d.u);
  m.SecondOrder = static_cast<std::int16_t>(d.q * 10 + d.v);
  m.ThirdOrder = static_cast<std::int16_t>(d.r * 10 + d.w);
  m.Code = m.FirstOrder * 10000 + m.SecondOrder * 100 + m.ThirdOrder;
  return m;
}

// The digits of a position's parts (which every position of the domain has
// in range).
MeshDigits Split(const MeshPosition& m) {
  return {m.FirstOrder / 100, m.FirstOrder % 100, m.SecondOrder / 10,
          m.SecondOrder % 10, m.ThirdOrder / 10,  m.ThirdOrder % 10};
}

void StepEast(MeshDigits& d) {
  if (d.w == 9) {
    d.w = 0;
    if (d.v == 7) {
      d.v = 0;
      d.u = d.u + 1;
    } else {
      d.v = d.v + 1;
    }
  } else {
    d.w = d.w + 1;
  }
}

void StepNorth(MeshDigits& d) {
  if (d.r == 9) {
    d.r = 0;
    if (d.q == 7) {
      d.q = 0;
      d.p = d.p + 1;
    } else {
      d.q = d.q + 1;
    }
  } else {
    d.r = d.r + 1;
  }
}

}  // namespace

std::string MeshPosition::Text() const {
  return FormatNumber(FirstOrder, "0000") + "-" + FormatNumber(SecondOrder, "00") + "-" +
         FormatNumber(ThirdOrder, "00");
}

// 1e-11 and the carries place a point on a boundary in the mesh north or
// east of it; r is formed from lat * 12 afresh, not from the step before.
MeshDigitsAt LatLon2MeshDigits(double lat, double lon) {
  MeshDigitsAt at;
  MeshDigits& d = at.digits;
  d.p = Truncate(lat * 1.5);
  d.u = Truncate(std::trunc(lon) - 100);
  d.q = Truncate((lat * 1.5 - d.p) * 8);
  d.v = Truncate((lon - (d.u + 100)) * 8);
  d.r = Truncate((lat * 12 - d.p * 8 - d.q) * 10 + 1e-11);
  d.w = Truncate(((lon - (d.u + 100)) * 8 - d.v) * 10 + 1e-11);
  if (d.r == 10) {
    d.r = 0;
    d.q = d.q + 1;
    if (d.q == 8) {
      d.q = 0;
      d.p = d.p + 1;
    }
  }
  if (d.w == 10) {
    d.w = 0;
    d.v = d.v + 1;
    if (d.v == 8) {
      d.v = 0;
      d.u = d.u + 1;
    }
  }
  at.LatFraction = lat * 120 - d.p * 80 - d.q * 10 - d.r;
  at.LonFraction = (lon - (d.u + 100)) * 80 - d.v * 10 - d.w;
  return at;
}

MeshPosition LatLon2MeshCode(double lat, double lon) {
  const MeshDigitsAt at = LatLon2MeshDigits(lat, lon);
  MeshPosition m = Compose(at.digits);
  m.LatFraction = at.LatFraction;
  m.LonFraction = at.LonFraction;
  return m;
}

namespace {

// A mesh's digits and those of the meshes east, north and north-east of it:
// the four corners of the cell a point lies in.
std::array<MeshDigits, 4> CornerDigits(const MeshDigits& d) {
  MeshDigits east = d;
  StepEast(east);
  MeshDigits north = d;
  StepNorth(north);
  MeshDigits northEast = east;
  StepNorth(northEast);
  return {d, east, north, northEast};
}

}  // namespace

std::array<MeshPosition, 3> NeighbourMeshCodes(const MeshPosition& base) {
  const std::array<MeshDigits, 4> c = CornerDigits(Split(base));
  return {Compose(c[1]), Compose(c[2]), Compose(c[3])};
}

std::array<MeshPlace, 4> CornerPlaces(const MeshDigits& d) {
  const std::array<MeshDigits, 4> c = CornerDigits(d);
  return {PlaceOfMeshDigits(c[0]), PlaceOfMeshDigits(c[1]), PlaceOfMeshDigits(c[2]), PlaceOfMeshDigits(c[3])};
}

}  // namespace tenkova
