#pragma once
// ZoneOriginTable: the origins of the 19 plane rectangular coordinate
// systems (zones I to XIX, 平面直角座標系 第I系 to 第XIX系), each a latitude
// and the longitude of the zone's central meridian.

#include <cstdint>

namespace tenkova {

struct ZoneOrigin {
  double latitude = 0;   // packed degrees-minutes-seconds, north
  double longitude = 0;  // packed degrees-minutes-seconds, east
};

// The origin of zone 1..19 (common/PlaneZones.h); any other number matches
// no zone and gives latitude 0 and longitude 0, without complaint.
ZoneOrigin LookupZoneOrigin(std::int16_t zone);

}  // namespace tenkova
