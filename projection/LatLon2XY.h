#pragma once
// LatLon2XY ("latitude, longitude to XY"): latitude and longitude (DmsText
// slots) to the plane rectangular X, Y slots of a zone, by the
// Gauss-Krüger series (GaussKrugerForward).
//
// Accuracy: over a zone's extent the series agree with an exact transverse
// Mercator (PROJ's etmerc) to far below a micrometre; the X and Y slots
// round to six decimals of a metre (half a micrometre). Measured against
// PROJ over the 19 zones on both ellipsoids: at most 0.0008 mm
// (docs/accuracy-and-speed.md). Nothing checks the point against the
// zone's extent.

#include <cstdint>
#include <string>
#include <string_view>

#include "projection/Ellipsoid.h"
#include "projection/ProjectionSeries.h"
#include "projection/SlotText.h"

namespace tenkova {

// Reads latSlot and lonSlot (DmsText, north and east), projects with
// GaussKrugerForward and writes X (northing) then Y (easting), metres from
// the zone's origin, with "######.000000" into xSlot and ySlot. Returns true
// when it did. When a slot holds no number or the series leaves the range of
// doubles, it writes "-9999." (the engine's failure marker) into both and
// returns false: a non-finite number never reaches a slot.
bool LatLon2XY(const ZoneProjection& zone, const Slot& latSlot, const Slot& lonSlot, Slot& xSlot, Slot& ySlot,
               const SlotText& text);

bool LatLon2XY(const Ellipsoid& ellipsoid, std::int16_t zone, const Slot& latSlot, const Slot& lonSlot,
               Slot& xSlot, Slot& ySlot, const SlotText& text);

// The text written where a stage has no result.
inline constexpr std::string_view kFailedSlotText = "-9999.";

}  // namespace tenkova
