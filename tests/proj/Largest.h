#pragma once
// Largest differences, kept so that a NaN cannot hide.
//
// The largest difference seen so far. A NaN difference (a value the engine
// or PROJ could not give) counts as infinitely large, so that a bound on the
// largest fails instead of passing over it.

#include <algorithm>
#include <cmath>
#include <limits>

namespace tenkova::test {

inline void TakeLargest(double& largest, double value) {
  largest = std::isnan(value) ? std::numeric_limits<double>::infinity() : std::max(largest, value);
}

// The larger of the latitude and the longitude difference between two points
// (degrees), in seconds of arc; NaN when either difference is NaN.
inline double AngleSeconds(double lat, double lon, double latRef, double lonRef) {
  const double dLat = std::abs(lat - latRef), dLon = std::abs(lon - lonRef);
  if (std::isnan(dLat) || std::isnan(dLon)) return std::numeric_limits<double>::quiet_NaN();
  return std::max(dLat, dLon) * 3600;
}

}  // namespace tenkova::test
