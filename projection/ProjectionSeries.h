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
};
ProjectionSeries MakeProjectionSeries(const Ellipsoid& ellipsoid);

// A zone's origin on one ellipsoid: phi0, lambda0 (radians, through Dms2Deg
// and DegToRad) and OriginArc S0, the meridian arc at phi0 (metres).
struct ZoneProjection {
  ProjectionSeries series;
  double phi0 = 0;
  double lambda0 = 0;
  double OriginArc = 0;
};
ZoneProjection MakeZoneProjection(const Ellipsoid& ellipsoid, std::int16_t zone);

}  // namespace tenkova
