/*
 * Carries one point from latitude and longitude slots to plane slots: the packed angles are read,
 * turned into radians, projected and written as text. The ellipsoid overload derives the zone's
 * constants on each call.
 */
#include "projection/LatLon2XY.h"

#include <cmath>
#include <optional>

#include "projection/AngleFactors.h"
#include "projection/GaussKrugerForward.h"

namespace tenkova {

bool LatLon2XY(const ZoneProjection& zone, const Slot& latSlot, const Slot& lonSlot, Slot& xSlot, Slot& ySlot,
               const SlotText& text) {
  const std::optional<DmsParts> lat = SlotText::ReadDmsSlot(latSlot);
  const std::optional<DmsParts> lon = SlotText::ReadDmsSlot(lonSlot);
  // NaN marks no result, so an unreadable slot and an overflowing series meet in the one check
  // below, made before either output slot is written.
  PlanePoint p{NAN, NAN};
  if (lat && lon) {
    const double phi = lat->degreesDecimal * DegToRad;
    const double lambda = lon->degreesDecimal * DegToRad;
    p = GaussKrugerForward(phi, lambda, zone, OriginScale);
  }
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    xSlot = kFailedSlotText;
    ySlot = kFailedSlotText;
    return false;
  }
  text.WritePlane(xSlot, p.x);
  text.WritePlane(ySlot, p.y);
  return true;
}

bool LatLon2XY(const Ellipsoid& ellipsoid, std::int16_t zone, const Slot& latSlot, const Slot& lonSlot,
               Slot& xSlot, Slot& ySlot, const SlotText& text) {
  return LatLon2XY(MakeZoneProjection(ellipsoid, zone), latSlot, lonSlot, xSlot, ySlot, text);
}

}  // namespace tenkova
