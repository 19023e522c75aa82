#pragma once
// EngineSlots: the eight text slots through which the engine's stages hand
// values on, named after what they hold and on which datum (Tokyo: the old
// Tokyo datum on Bessel; Jgd: JGD2000 on GRS-80).
//
// Latitudes and longitudes are packed degree-minute-second text (a sign mark,
// degrees, two-digit minutes, seconds with five decimals: " 353000.00000");
// plane X and Y are metres ("11573.375030"). A slot keeps its last text until
// a stage writes it again; nothing clears them between points or runs.

#include "projection/Slot.h"

namespace tenkova {

struct EngineSlots {
  Slot LatTokyo, LonTokyo;  // latitude and longitude on the Tokyo datum (DmsText)
  Slot LatJgd, LonJgd;      // latitude and longitude on JGD2000 (DmsText)
  Slot XTokyo, YTokyo;      // plane X (northing) and Y (easting) on the Tokyo datum, metres
  Slot XJgd, YJgd;          // plane X and Y on JGD2000, metres
};

}  // namespace tenkova
