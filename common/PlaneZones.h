#pragma once
// Japan's nineteen plane rectangular coordinate systems, zones I to XIX, by
// their numbers 1 to 19 (also their positions in the window's zone list,
// where 0 stands for none chosen).

namespace tenkova {

inline constexpr int kFirstZoneNumber = 1;
inline constexpr int kLastZoneNumber = 19;

constexpr bool IsZoneNumber(int zone) { return zone >= kFirstZoneNumber && zone <= kLastZoneNumber; }

}  // namespace tenkova
