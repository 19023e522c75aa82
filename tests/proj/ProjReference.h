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

// The two ellipsoids as the engine defines them. PROJ's own "bessel" has
// 1/f = 299.1528128, not 299.152813: name the parameters instead.
inline constexpr const char* kBessel = "+a=6377397.155 +rf=299.152813";
inline constexpr const char* kGrs80 = "+a=6378137 +rf=298.257222101";

// The geocentric translation Tokyo datum -> JGD2000 on latitude, longitude
// and height: Bessel to geocentric, translate, geocentric to GRS-80.
std::string ThreeParameterPipeline();

// The plane rectangular system with origin lat0, lon0 (degrees) on the
// ellipsoid ellipsoid (kBessel, kGrs80): exact transverse Mercator, scale
// 0.9999, no false origin; easting, northing in metres.
std::string ZoneProjection(double lat0, double lon0, const char* ellipsoid);

}  // namespace tenkova::test
