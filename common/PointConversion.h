#pragma once
// A point conversion: plane rectangular X (northing) and Y (easting), metres,
// to plane rectangular X and Y in the same zone on the other datum.
// The batch run knows conversions only through this type; the engine supplies
// the two directions.

#include <functional>

namespace tenkova {

// How a converted point came about.
enum class ConversionMethod {
  Grid,      // interpolated from the parameter file's grid
  Fallback,  // three-parameter translation: the grid had no value
  Failed,    // the inverse shift's second lookup found none; x = y = -9999
};

struct ConvertedPoint {
  double x = 0;
  double y = 0;
  ConversionMethod method = ConversionMethod::Grid;
};

using PointConversion = std::function<ConvertedPoint(double x, double y)>;

// The result the engine gives for a point it could not convert.
inline constexpr double kFailedCoordinate = -9999.0;

}  // namespace tenkova
