#pragma once
// The datum shifts on latitude and longitude, slot to slot: ShiftTokyoToJgd,
// Tokyo datum to JGD2000 (grid, else three-parameter), and ShiftJgdToTokyo,
// back (two fixed grid lookups at estimated Tokyo positions, else
// three-parameter, or failure).
//
// Where the grid has no value: forward, the three-parameter translation
// (method Fallback, off by metres); back, the same when the first lookup
// finds none, and failure ("-9999." in the Tokyo slots, method Failed) when
// the first finds a value and the second none. Through the slots the grid
// shift agrees with PROJ's hgridshift on the same grid to 5.6e-6" (the
// slots' rounding; docs/accuracy-and-speed.md).

#include <string_view>

#include "common/MessageSink.h"
#include "common/PointConversion.h"
#include "datum/EllipsoidTable.h"
#include "datum/EngineSlots.h"
#include "datum/GridLookup.h"
#include "datum/GridParameterTable.h"
#include "projection/SlotText.h"

namespace tenkova {

inline constexpr std::string_view kTerritoryCaption = "TKY2JGD";
inline constexpr std::string_view kEmptyInputText = "入力値がないので変換できません。緯度，経度を入力して下さい。";

// succeeded: the target latitude and longitude slots were written (the
// flag -1 of the old interface). method: how they came about; Failed when
// the inverse shift's second lookup found nothing.
struct ShiftOutcome {
  bool succeeded = false;
  ConversionMethod method = ConversionMethod::Grid;
};

// What a shift works with.
struct ShiftContext {
  const GridParameterTable& grid;
  const EllipsoidTable& ellipsoids;
  const SlotText& text;
  MessageSink& messages;
  // The grid's values by mesh (faster lookups, the same values); none: the
  // table alone.
  const GridValueBlocks* blocks = nullptr;
};

// Reads LatTokyo, LonTokyo; writes LatJgd, LonJgd ("#0" degrees). An empty
// (or non-numeric) source slot shows the empty-input message and writes
// nothing. Out-of-territory whole degrees raise a warning each (latitude
// first) and the conversion goes on.
ShiftOutcome ShiftTokyoToJgd(EngineSlots& slots, const ShiftContext& context);

// Reads LatJgd, LonJgd; writes LatTokyo, LonTokyo ("#0" degrees), or on
// failure "-9999." into LatTokyo, LonTokyo, XTokyo and YTokyo.
ShiftOutcome ShiftJgdToTokyo(EngineSlots& slots, const ShiftContext& context);

}  // namespace tenkova
