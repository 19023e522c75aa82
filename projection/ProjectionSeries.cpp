/*
 * Derives the constants that the projections in both directions take from an ellipsoid and a zone
 * origin. The series must be complete before the footpoint terms are formed, since those use its
 * arc coefficients and e^2.
 */
#include "projection/ProjectionSeries.h"

#include <cmath>

#include "projection/AngleFactors.h"
#include "projection/AngleNotation.h"
#include "projection/ZoneOriginTable.h"

namespace tenkova {

ProjectionSeries MakeProjectionSeries(const Ellipsoid& ellipsoid) {
  ProjectionSeries s;
  s.a = ellipsoid.SemiMajorAxis;
  const double e2 = ellipsoid.EccentricitySquared;
  s.powers = MakeEccentricityPowers(e2);
  s.arc = MakeArcCoefficients(s.powers);
  s.ArcFactor = (1 - e2) * s.a;
  // e^2 must stay below 1 for this root and the divisions by 1 - e^2.
  s.PolarRadius = s.a / std::sqrt(1 - e2);
  s.SecondEccentricitySquared = e2 / (1 - e2);
  s.ThreeE2 = 3 * e2;
  s.TwoAOneMinusE2 = 2 * s.a * (1 - e2);
  return s;
}

FootpointTerms MakeFootpointTerms(double phi, const ProjectionSeries& series) {
  const double e2 = series.powers.e2;
  FootpointTerms f;
  f.S = MeridianArc(phi, series.ArcFactor, series.arc);
  f.sinPhi = std::sin(phi);
  f.cosPhi = std::cos(phi);
  const double w = 1 - e2 * f.sinPhi * f.sinPhi;
  f.wPow = std::pow(w, 1.5);
  f.wRoot = std::sqrt(w);
  return f;
}

ZoneProjection MakeZoneProjection(const Ellipsoid& ellipsoid, std::int16_t zone) {
  ZoneProjection z;
  z.series = MakeProjectionSeries(ellipsoid);
  const ZoneOrigin origin = LookupZoneOrigin(zone);
  // The origin angles are packed as degrees, minutes and seconds, so 363000 means 36.5 degrees;
  // they must be unpacked before scaling to radians.
  z.phi0 = Dms2Deg(origin.latitude).degreesDecimal * DegToRad;
  z.lambda0 = Dms2Deg(origin.longitude).degreesDecimal * DegToRad;
  z.origin = MakeFootpointTerms(z.phi0, z.series);
  z.OriginArc = z.origin.S;
  return z;
}

}  // namespace tenkova
