#pragma once
// The Gauss-Krüger series from latitude and longitude to plane X, Y.

#include "projection/ProjectionSeries.h"

namespace tenkova {

struct PlanePoint {
  double x = 0;  // northing from the zone origin (metres)
  double y = 0;  // easting from the central meridian (metres)
};

// phi, lambda the point (radians), zone the series and origin of the zone
// on its ellipsoid, m0 the origin scale factor. The longitude difference is
// not reduced to any range.
PlanePoint GaussKrugerForward(double phi, double lambda, const ZoneProjection& zone, double m0);

}  // namespace tenkova
