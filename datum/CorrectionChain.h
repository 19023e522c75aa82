#pragma once
// The correction grids a run applies after the TKY2JGD shift, in the order
// given: JGD2000 latitude and longitude -> each grid in turn -> the result
// (JGD2011 for the authority's event files). The way back inverts each grid,
// in the reverse order.
//
// A grid without a value at the point leaves it as it was (the events' files
// cover only the areas that moved); there is no fallback.

#include <cstddef>
#include <memory>
#include <vector>

#include "common/PointConversion.h"
#include "datum/CorrectionGrid.h"

namespace tenkova {

// The inverse of one grid is found by fixed-point iteration on its
// interpolated correction, before = after - correction(before), until a step
// changes latitude and longitude by less than this (seconds of arc): far
// below the five decimals of a second the slots keep.
inline constexpr double kInverseToleranceSeconds = 1e-9;
// Steps the iteration may take. Corrections change by a few metres over
// kilometres, so each step gains a factor of about 10^4 and three or four
// suffice; a grid that changes faster than the mesh is wide (a damaged or
// absurd file) may never settle, and the point then fails.
inline constexpr int kInverseMostSteps = 25;

enum class InverseOutcome { Corrected, Outside, Failed };

// The position before grid whose corrected position is (latAfter, lonAfter)
// (decimal degrees), into lat, lon, and the height correction there into dH.
// Outside: the grid has no value at (latAfter, lonAfter); lat, lon are then
// the position after and dH is 0. Failed: the iteration did not settle
// within kInverseMostSteps, or reached a place without value; lat, lon and dH
// are then unspecified.
InverseOutcome InvertCorrection(const CorrectionGrid& grid, double latAfter, double lonAfter, double& lat,
                                double& lon, double& dH);

class CorrectionChain {
 public:
  CorrectionChain() = default;
  // At most kMaxCorrectionGrids grids (the caller checks).
  explicit CorrectionChain(std::vector<std::shared_ptr<const CorrectionGrid>> grids);

  bool empty() const { return grids_.empty(); }
  std::size_t size() const { return grids_.size(); }
  const CorrectionGrid& operator[](std::size_t k) const { return *grids_[k]; }

  // Each grid in order, at the position the previous one gave: lat, lon
  // (decimal degrees) move by dB / 3600 and dL / 3600 where a horizontal grid
  // has a value; a height grid's dH is added to steps.heightShift. True when
  // latitude or longitude changed.
  bool Apply(double& lat, double& lon, CorrectionSteps& steps) const;

  // Each grid inverted, last grid first; a height grid's dH is subtracted
  // from steps.heightShift. moved tells whether latitude or longitude
  // changed. False when a grid's inverse failed (steps.failed names it; the
  // grids before it are not reached, lat and lon are unspecified).
  bool Remove(double& lat, double& lon, CorrectionSteps& steps, bool& moved) const;

 private:
  std::vector<std::shared_ptr<const CorrectionGrid>> grids_;
};

}  // namespace tenkova
