#pragma once
// A point conversion: plane rectangular X (northing) and Y (easting), metres,
// to plane rectangular X and Y in the same zone on the other datum.
// The batch run knows conversions only through this type; the engine supplies
// the two directions.

#include <cstdint>
#include <functional>

namespace tenkova {

// How a converted point came about.
enum class ConversionMethod {
  Grid,      // interpolated from the parameter file's grid
  Fallback,  // three-parameter translation: the grid had no value
  Failed,    // the inverse shift's second lookup found none, or a correction
             // grid's inverse did not converge; x = y = -9999
  NoDatumShift,  // the run has no TKY2JGD step: JGD2000 to the correction
                 // grids' datum (JGD2011) and back, by the correction grids alone
};

// The most correction grids a run applies after the TKY2JGD step.
inline constexpr int kMaxCorrectionGrids = 16;

// What the correction grids of a run did to a point; bit k of a mask stands
// for the k-th grid in the order given.
struct CorrectionSteps {
  std::uint16_t reached = 0;    // the grid was asked for its correction
  std::uint16_t corrected = 0;  // it had a value there and corrected the point
  std::int8_t failed = -1;      // the grid whose inverse did not converge (the point failed), or -1
  bool heightCorrected = false;  // a height grid corrected the point: heightShift holds
  double heightShift = 0;        // metres to add to the point's height
};

struct ConvertedPoint {
  ConvertedPoint() = default;
  ConvertedPoint(double northing, double easting, ConversionMethod how = ConversionMethod::Grid)
      : x(northing), y(easting), method(how) {}

  double x = 0;
  double y = 0;
  ConversionMethod method = ConversionMethod::Grid;
  // No step moved the point (a run without TKY2JGD step whose correction
  // grids left it where it was): x and y are the input, and the caller may
  // keep their texts as they were.
  bool planeKept = false;
  CorrectionSteps corrections;
};

using PointConversion = std::function<ConvertedPoint(double x, double y)>;

// The result the engine gives for a point it could not convert.
inline constexpr double kFailedCoordinate = -9999.0;

}  // namespace tenkova
