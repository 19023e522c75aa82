#pragma once
// The eight text slots through which the engine's stages hand values on.
//
// Latitudes and longitudes are packed degree-minute-second text (a sign mark,
// degrees, two-digit minutes, seconds with five decimals: " 353000.00000");
// plane X and Y are metres ("11573.375030"). A slot keeps its last text until
// a stage writes it again; nothing clears them between points or runs.

#include "projection/Slot.h"

namespace tenkova {

struct EngineSlots {
  Slot LatTokyo, LonTokyo, LatJgd, LonJgd;
  Slot XTokyo, YTokyo, XJgd, YJgd;
};

}  // namespace tenkova
