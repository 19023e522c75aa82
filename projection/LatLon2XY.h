#pragma once
// Latitude and longitude (DmsText slots) to plane X, Y slots of a zone.

#include <cstdint>
#include <string>
#include <string_view>

#include "projection/Ellipsoid.h"
#include "projection/ProjectionSeries.h"
#include "projection/SlotText.h"

namespace tenkova {

// Reads latSlot and lonSlot (DmsText), projects with GaussKrugerForward and
// writes X then Y with "######.000000" into xSlot and ySlot. Returns true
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
