#pragma once
// The quantities both projections derive from an ellipsoid, and those of one
// zone origin on it. They depend only on their inputs, so a caller may keep
// them for many points: the values are the same as computed afresh per call.

#include <cstdint>

#include "projection/ArcCoefficients.h"
#include "projection/Ellipsoid.h"

namespace tenkova {

struct ProjectionSeries {
  double a = 0;                          // SemiMajorAxis (metres)
  EccentricityPowers powers;             // e2 .. e16
  double ArcFactor = 0;                  // a(1 - e^2) = (1 - e^2) * a
  double PolarRadius = 0;                // c = a / sqrt(1 - e^2)
  double SecondEccentricitySquared = 0;  // e'^2 = e^2 / (1 - e^2)
  ArcCoefficients arc;
  // The two constant factors of the footpoint update's denominator,
  // 3 e^2 (S - M) sin cos sqrt(w) - 2 a (1 - e^2), as it forms them from
  // the left: 3 * e^2, and (2 * a) * (1 - e^2) (not 2 * ArcFactor, which
  // rounds differently).
  double ThreeE2 = 0;
  double TwoAOneMinusE2 = 0;
};
ProjectionSeries MakeProjectionSeries(const Ellipsoid& ellipsoid);

// What the footpoint iteration forms from its latitude phi before it needs
// the point: the meridian arc S at phi (metres), sin phi, cos phi, and with
// w = 1 - e^2 sin^2 phi, w^1.5 (pow) and sqrt(w).
struct FootpointTerms {
  double S = 0;
  double sinPhi = 0;
  double cosPhi = 0;
  double wPow = 0;
  double wRoot = 0;
};
FootpointTerms MakeFootpointTerms(double phi, const ProjectionSeries& series);

// A zone's origin on one ellipsoid: phi0, lambda0 (radians, through Dms2Deg
// and DegToRad) and OriginArc S0, the meridian arc at phi0 (metres).
// Every footpoint iteration starts at phi0, so its first step's terms are
// the same for every point of the zone: origin holds them (origin.S is
// OriginArc).
struct ZoneProjection {
  ProjectionSeries series;
  double phi0 = 0;
  double lambda0 = 0;
  double OriginArc = 0;
  FootpointTerms origin;
};
ZoneProjection MakeZoneProjection(const Ellipsoid& ellipsoid, std::int16_t zone);

}  // namespace tenkova
