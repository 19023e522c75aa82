#pragma once
// The origins of the 19 plane rectangular zones, for building PROJ's
// counterparts of the engine's projections.

namespace tenkova::test {

struct ZoneOrigin {
  const char* name;
  double lat0, lon0;  // degrees
};

// Zones I to XIX: ZoneNumber = index + 1.
inline constexpr ZoneOrigin kZones[19] = {
    {"I", 33, 129.5},           {"II", 33, 131},           {"III", 36, 132 + 10.0 / 60}, {"IV", 33, 133.5},
    {"V", 36, 134 + 20.0 / 60}, {"VI", 36, 136},           {"VII", 36, 137 + 10.0 / 60}, {"VIII", 36, 138.5},
    {"IX", 36, 139 + 50.0 / 60}, {"X", 40, 140 + 50.0 / 60}, {"XI", 44, 140.25},          {"XII", 44, 142.25},
    {"XIII", 44, 144.25},       {"XIV", 26, 142},          {"XV", 26, 127.5},            {"XVI", 26, 124},
    {"XVII", 26, 131},          {"XVIII", 20, 136},        {"XIX", 26, 154},
};

}  // namespace tenkova::test
