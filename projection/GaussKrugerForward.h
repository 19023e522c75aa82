#pragma once
// The Gauss-Krüger series from latitude and longitude to plane X, Y: the
// transverse Mercator projection as a series in the longitude difference,
// to its eighth power in X and seventh in Y. Over a zone's extent (1.5 deg
// either side of the central meridian) it agrees with an exact transverse
// Mercator to far below a micrometre.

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
