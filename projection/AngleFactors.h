#pragma once
// The fixed factors of the projections and the datum shifts.

namespace tenkova {

// Degrees to radians and back. These are the 15-digit decimal values the
// results have always been computed with; they are neither the correctly
// rounded doubles of pi/180 and 180/pi nor exact reciprocals of each other,
// so they must not be computed from pi.
inline constexpr double DegToRad = 0.0174532925199433;
inline constexpr double RadToDeg = 57.2957795130823;

// OriginScale: the scale factor on the central meridian (縮尺係数), the same
// for all 19 zones.
inline constexpr double OriginScale = 0.9999;

}  // namespace tenkova
