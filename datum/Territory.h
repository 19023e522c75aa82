#pragma once
// Japan's territory as the engine knows it: latitudes 20 to 46 degrees north
// and longitudes 120 to 154 degrees east, bounds included. The grid has
// values only inside it (a lookup outside finds none, without searching),
// and the shifts warn about a point whose whole degrees lie outside it.

namespace tenkova {

inline constexpr int kTerritorySouth = 20;  // degrees north
inline constexpr int kTerritoryNorth = 46;
inline constexpr int kTerritoryWest = 120;  // degrees east
inline constexpr int kTerritoryEast = 154;

// Whether a point lies inside the territory (never one not a number).
inline constexpr bool InsideTerritory(double lat, double lon) {
  return lat >= kTerritorySouth && lat <= kTerritoryNorth && lon >= kTerritoryWest && lon <= kTerritoryEast;
}

}  // namespace tenkova
