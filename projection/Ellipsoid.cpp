/*
 * Fills an ellipsoid from its axis and 1/f; inverseFlattening must be nonzero, because both
 * derived fields divide by it.
 */
#include "projection/Ellipsoid.h"

#include <utility>

namespace tenkova {

Ellipsoid MakeEllipsoid(std::string name, double semiMajorAxis, double inverseFlattening) {
  Ellipsoid e;
  e.SemiMajorAxis = semiMajorAxis;
  e.InverseFlattening = inverseFlattening;
  e.Name = std::move(name);
  e.Flattening = 1 / e.InverseFlattening;
  // With r = 1/f this is (2r - 1) / r^2, which equals 2f - f^2.
  e.EccentricitySquared =
      ((e.InverseFlattening + e.InverseFlattening) - 1) / e.InverseFlattening / e.InverseFlattening;
  return e;
}

}  // namespace tenkova
