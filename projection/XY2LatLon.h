#pragma once
// XY2LatLon ("XY to latitude, longitude"): plane rectangular X, Y of a zone
// to latitude and longitude on one ellipsoid, by the Gauss-Krüger series of
// the transverse Mercator inverse, with the footpoint latitude found by
// iterating on the meridian arc.
//
// Accuracy: over a zone's extent (1.5 deg either side of the central
// meridian, 3 deg either side of the origin latitude) the series agree with
// an exact transverse Mercator (PROJ's etmerc) to far below a micrometre.
// What the result carries is the rounding of its slots: five decimals of a
// second of arc (5e-6", about 0.15 mm on the ground; Deg2Dms adds 3.6e-8"
// before it rounds). Measured against PROJ over the 19 zones on both
// ellipsoids: at most 5.04e-6" and 0.21 mm (docs/accuracy-and-speed.md).
// The series are truncated: far beyond a zone's extent they lose accuracy,
// and nothing checks X and Y against it.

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

// Told where a conversion's point lies (decimal degrees, north and east) as
// soon as XY2LatLon has formed it, before the slots are written and read:
// for a caller whose next step can start on its memory reads meanwhile. It
// must change nothing a conversion gives.
class PositionHint {
 public:
  virtual void Near(double latitude, double longitude) const = 0;

 protected:
  ~PositionHint() = default;
};

// Reads X (northing) and Y (easting), metres from the zone's origin, from
// xSlot and ySlot; writes the latitude and longitude (north and east) as
// DmsText with "###" into latSlot and lonSlot.
// Returns true when it wrote them. When a slot holds no number, or the series
// leaves the range of doubles (absurdly large X or Y), it writes empty text
// into both output slots and returns false: a non-finite number never
// reaches a slot. hint, if any, is told the latitude and longitude first.
bool XY2LatLon(const ZoneProjection& zone, const Slot& xSlot, const Slot& ySlot, Slot& latSlot, Slot& lonSlot,
               const SlotText& text, MessageSink& messages, const PositionHint* hint = nullptr);

// The same, deriving the series and origin of ellipsoid and zone for this
// call alone.
bool XY2LatLon(const Ellipsoid& ellipsoid, std::int16_t zone, const Slot& xSlot, const Slot& ySlot,
               Slot& latSlot, Slot& lonSlot, const SlotText& text, MessageSink& messages);

}  // namespace tenkova
