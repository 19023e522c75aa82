#pragma once
// A reference ellipsoid as the engine keeps it.

#include <string>

namespace tenkova {

struct Ellipsoid {
  double SemiMajorAxis = 0;        // a (metres)
  double InverseFlattening = 0;    // 1/f
  double Flattening = 0;           // f = 1 / InverseFlattening
  double EccentricitySquared = 0;  // e^2 = ((1/f + 1/f) - 1) / (1/f) / (1/f)
  std::string Name;
};

// The ellipsoid with its two derived fields computed from 1/f, in the order
// of operations the results depend on.
Ellipsoid MakeEllipsoid(std::string name, double semiMajorAxis, double inverseFlattening);

}  // namespace tenkova
