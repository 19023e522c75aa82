#pragma once
// Plane rectangular X, Y of a zone to latitude and longitude on one ellipsoid
// (transverse Mercator inverse with the footpoint latitude found by iterating
// on the meridian arc).

#include <cstdint>
#include <string>
#include <string_view>

#include "common/MessageSink.h"
#include "projection/Ellipsoid.h"
#include "projection/ProjectionSeries.h"
#include "projection/SlotText.h"

namespace tenkova {

// The non-convergence message, shown (caption "Tenkova", no icon) when the
// footpoint iteration reaches its 101st update.
inline constexpr std::string_view kNonConvergenceText = "異性緯度を求めるのに収束しません。";

// Reads X (northing) and Y (easting), metres, from xSlot and ySlot; writes
// the latitude and longitude as DmsText with "###" into latSlot and lonSlot.
// Returns true when it wrote them. When a slot holds no number, or the series
// leaves the range of doubles (absurdly large X or Y), it writes empty text
// into both output slots and returns false: a non-finite number never
// reaches a slot.
bool XY2LatLon(const ZoneProjection& zone, const Slot& xSlot, const Slot& ySlot, Slot& latSlot, Slot& lonSlot,
               const SlotText& text, MessageSink& messages);

// The same, deriving the series and origin of ellipsoid and zone for this
// call alone.
bool XY2LatLon(const Ellipsoid& ellipsoid, std::int16_t zone, const Slot& xSlot, const Slot& ySlot,
               Slot& latSlot, Slot& lonSlot, const SlotText& text, MessageSink& messages);

}  // namespace tenkova
