#pragma once
// The Gauss-Krüger series from latitude and longitude to plane X, Y.

#include "projection/ProjectionSeries.h"

namespace tenkova {

struct PlanePoint {
  double x = 0;  // northing from the zone origin (metres)
  double y = 0;  // easting from the central meridian (metres)
};

// phi, lambda the point and phi0, lambda0 the origin (radians), m0 the origin
// scale factor. The longitude difference is not reduced to any range.
PlanePoint GaussKrugerForward(double phi, double lambda, double phi0, double lambda0, double m0,
                              const Ellipsoid& ellipsoid);

// The same with the series and origin arc of a zone already worked out (the
// same values GaussKrugerForward derives on every call).
PlanePoint GaussKrugerForward(double phi, double lambda, const ZoneProjection& zone, double m0);

}  // namespace tenkova
