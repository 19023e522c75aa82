/*
 * Applies a list of correction grids to a position, or undoes them, and records in CorrectionSteps
 * which grids were reached and which had a value. Forward, each grid is looked up at the position
 * the previous one produced; backward, the last grid comes first and each is inverted through
 * InvertCorrection, which iterates on the grid's own lookup. A grid without a value is passed over
 * in both directions, but an inverse that fails stops the way back. Heights are not changed here:
 * their corrections are summed in the steps.
 */
#include "datum/CorrectionChain.h"

#include <cmath>
#include <utility>

namespace tenkova {

namespace {

constexpr double kSecondsPerDegree = 3600;

// Grid k owns bit k of the 16-bit masks in CorrectionSteps, so grid 2 sets the value 4 and there
// is room for grids 0 to 15.
std::uint16_t Bit(std::size_t k) { return static_cast<std::uint16_t>(1u << k); }

}  // namespace

InverseOutcome InvertCorrection(const CorrectionGrid& grid, double latAfter, double lonAfter, double& lat,
                                double& lon, double& dH) {
  Correction c;
  CorrectionGrid::Cell mesh;  // the steps nearly always stay in one mesh
  if (!grid.Lookup(latAfter, lonAfter, c, mesh)) {
    lat = latAfter;
    lon = lonAfter;
    dH = 0;
    return InverseOutcome::Outside;
  }
  if (!grid.CorrectsPosition()) {  // a height grid: the position stays
    lat = latAfter;
    lon = lonAfter;
    dH = c.dH;
    return InverseOutcome::Corrected;
  }
  // before(0) = after - correction(after); before(n+1) = after - correction(before(n)).
  double latN = latAfter - c.dB / kSecondsPerDegree;
  double lonN = lonAfter - c.dL / kSecondsPerDegree;
  for (int step = 0; step < kInverseMostSteps; ++step) {
    // The iteration can step off the area with values although the starting point lay in it. That
    // is Failed and not Outside, because Remove takes Outside as leave to keep the point
    // unchanged.
    if (!grid.Lookup(latN, lonN, c, mesh)) return InverseOutcome::Failed;
    const double latNext = latAfter - c.dB / kSecondsPerDegree;
    const double lonNext = lonAfter - c.dL / kSecondsPerDegree;
    const bool settled = std::fabs(latNext - latN) * kSecondsPerDegree < kInverseToleranceSeconds &&
                         std::fabs(lonNext - lonN) * kSecondsPerDegree < kInverseToleranceSeconds;
    latN = latNext;
    lonN = lonNext;
    if (settled) {
      lat = latN;
      lon = lonN;
      dH = c.dH;  // at the last place looked up, within the tolerance of the result
      return InverseOutcome::Corrected;
    }
  }
  return InverseOutcome::Failed;
}

CorrectionChain::CorrectionChain(std::vector<std::shared_ptr<const CorrectionGrid>> grids)
    : grids_(std::move(grids)) {}

bool CorrectionChain::Apply(double& lat, double& lon, CorrectionSteps& steps) const {
  bool moved = false;
  for (std::size_t k = 0; k < grids_.size(); ++k) {
    const CorrectionGrid& grid = *grids_[k];
    // Set before the lookup, while corrected is set only after it succeeds: a grid in reached but
    // not in corrected had no value at the point.
    steps.reached = static_cast<std::uint16_t>(steps.reached | Bit(k));
    Correction c;
    if (!grid.Lookup(lat, lon, c)) continue;
    steps.corrected = static_cast<std::uint16_t>(steps.corrected | Bit(k));
    if (grid.CorrectsPosition()) {
      const double latNext = c.dB / kSecondsPerDegree + lat;
      const double lonNext = c.dL / kSecondsPerDegree + lon;
      moved = moved || latNext != lat || lonNext != lon;
      lat = latNext;
      lon = lonNext;
    }
    // dH comes from the lookup made before lat and lon moved, so it belongs to the position this
    // grid started from.
    if (grid.CorrectsHeight()) {
      steps.heightShift = steps.heightShift + c.dH;
      steps.heightCorrected = true;
    }
  }
  return moved;
}

bool CorrectionChain::Remove(double& lat, double& lon, CorrectionSteps& steps, bool& moved) const {
  moved = false;
  // k is tested before it is decremented: three grids give 2, 1, 0, and an empty chain ends at
  // once without the unsigned k wrapping.
  for (std::size_t k = grids_.size(); k-- > 0;) {
    const CorrectionGrid& grid = *grids_[k];
    steps.reached = static_cast<std::uint16_t>(steps.reached | Bit(k));
    double latBefore = 0, lonBefore = 0, dH = 0;
    const InverseOutcome outcome = InvertCorrection(grid, lat, lon, latBefore, lonBefore, dH);
    if (outcome == InverseOutcome::Failed) {
      steps.failed = static_cast<std::int8_t>(k);
      return false;
    }
    if (outcome == InverseOutcome::Outside) continue;
    steps.corrected = static_cast<std::uint16_t>(steps.corrected | Bit(k));
    // For a height grid the inverse hands back the same position, so moved keeps its value.
    moved = moved || latBefore != lat || lonBefore != lon;
    lat = latBefore;
    lon = lonBefore;
    if (grid.CorrectsHeight()) {
      steps.heightShift = steps.heightShift - dH;
      steps.heightCorrected = true;
    }
  }
  return true;
}

}  // namespace tenkova
