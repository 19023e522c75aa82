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
  s.PolarRadius = s.a / std::sqrt(1 - e2);
  s.SecondEccentricitySquared = e2 / (1 - e2);
  return s;
}

ZoneProjection MakeZoneProjection(const Ellipsoid& ellipsoid, std::int16_t zone) {
  ZoneProjection z;
  z.series = MakeProjectionSeries(ellipsoid);
  const ZoneOrigin origin = LookupZoneOrigin(zone);
  z.phi0 = Dms2Deg(origin.latitude).degreesDecimal * DegToRad;
  z.lambda0 = Dms2Deg(origin.longitude).degreesDecimal * DegToRad;
  z.OriginArc = MeridianArc(z.phi0, z.series.ArcFactor, z.series.arc);
  return z;
}

}  // namespace tenkova
