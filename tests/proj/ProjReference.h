#pragma once
// PROJ as the independent reference of the comparison tests: one operation
// built from a PROJ string, applied to one coordinate at a time.

#include <proj.h>

#include <string>

namespace tenkova::test {

// Two coordinates and a height. Angles in degrees (longitude first, as PROJ
// orders them), plane coordinates in metres (easting first).
struct Coordinate {
  double first = 0;
  double second = 0;
  double height = 0;
  bool ok = false;  // false when PROJ refused the point or gave NaN
};

class ProjReference {
 public:
  explicit ProjReference(const std::string& definition);
  ~ProjReference();
  ProjReference(const ProjReference&) = delete;
  ProjReference& operator=(const ProjReference&) = delete;

  bool Valid() const { return operation_ != nullptr; }
  const std::string& Error() const { return error_; }

  Coordinate Forward(double first, double second, double height = 0) const;
  Coordinate Inverse(double first, double second, double height = 0) const;

 private:
  Coordinate Apply(PJ_DIRECTION direction, double first, double second, double height) const;

  PJ_CONTEXT* context_ = nullptr;
  PJ* operation_ = nullptr;
  std::string error_;
};

// The PROJ string of zone origin lat0, lon0 (degrees) on ellps ("GRS80",
// "bessel"): exact transverse Mercator, scale 0.9999, no false origin.
std::string ZoneProjection(double lat0, double lon0, const std::string& ellps);

}  // namespace tenkova::test
