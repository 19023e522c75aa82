/*
 * Converts the point in the slots between the Tokyo datum and JGD2000, with one function for each
 * direction. Both read their source through ReadSource, take the correction from the grid where it
 * has one and otherwise use the three-parameter formula, then write the result as degrees, minutes
 * and seconds. The grid is looked up by Tokyo position, so the forward way needs one lookup, while
 * the way back has to estimate that position first and looks up twice. An empty source slot ends
 * either function before any slot is written.
 */
#include "datum/DatumShift.h"

#include <optional>

#include "common/NumberPattern.h"
#include "datum/GridLookup.h"
#include "datum/Territory.h"
#include "datum/ThreeParamShift.h"
#include "projection/LatLon2XY.h"

namespace tenkova {

namespace {

enum class Axis { Latitude, Longitude };

// Warns when the whole degrees lie outside Japan's territory (Territory.h:
// latitude 20 to 46, longitude 120 to 154; whole degrees, so 46 deg 30 min
// passes), or the angle is negative.
void CheckTerritory(const DmsParts& parts, Axis axis, MessageSink& messages) {
  // This only warns. Nothing is returned to the caller, and the conversion goes on with the point
  // as entered.
  const bool latitude = axis == Axis::Latitude;
  const double low = latitude ? kTerritorySouth : kTerritoryWest;
  const double high = latitude ? kTerritoryNorth : kTerritoryEast;
  if (!(parts.sign < 0 || parts.degrees < low || parts.degrees > high)) return;
  // The patterns are static, so they are built at the first warning and reused for later ones.
  static const NumberPattern kLatDegrees("#0度");
  static const NumberPattern kLonDegrees("##0度");
  static const NumberPattern kMinutes("00分");
  static const NumberPattern kSeconds("00.###秒");
  std::string text = latitude ? "入力された緯度 " : "入力された経度 ";
  (latitude ? kLatDegrees : kLonDegrees).AppendTo(text, parts.sign * parts.degrees);
  kMinutes.AppendTo(text, parts.minutes);
  kSeconds.AppendTo(text, parts.seconds);
  text += "は日本の領土外です。";
  messages.ShowMessage(kTerritoryCaption, text, MessageIcon::Exclamation);
}

std::optional<GridShift> Lookup(const ShiftContext& context, double lat, double lon) {
  // The context may come without blocks; the lookup then works on the grid alone.
  return context.blocks ? LookupGridShift(context.grid, *context.blocks, lat, lon)
                        : LookupGridShift(context.grid, lat, lon);
}

struct SourcePoint {
  double lat = 0, lon = 0;  // decimal degrees
};

// Reads a shift's two source slots with their territory tests; nothing when
// either slot is empty (after the empty-input message).
std::optional<SourcePoint> ReadSource(const Slot& latSlot, const Slot& lonSlot, MessageSink& messages) {
  const std::optional<DmsParts> lat = latSlot.empty() ? std::nullopt : SlotText::ReadDmsSlot(latSlot);
  const std::optional<DmsParts> lon = lonSlot.empty() ? std::nullopt : SlotText::ReadDmsSlot(lonSlot);
  // Both slots are read before this test, so one message covers one or two empty slots, and no
  // territory warning appears for half a point.
  if (!lat || !lon) {
    messages.ShowMessage(kProgramTitle, kEmptyInputText, MessageIcon::None);
    return std::nullopt;
  }
  CheckTerritory(*lat, Axis::Latitude, messages);
  CheckTerritory(*lon, Axis::Longitude, messages);
  return SourcePoint{lat->degreesDecimal, lon->degreesDecimal};
}

}  // namespace

ShiftOutcome ShiftTokyoToJgd(EngineSlots& slots, const ShiftContext& context) {
  ShiftOutcome outcome;
  const std::optional<SourcePoint> source = ReadSource(slots.LatTokyo, slots.LonTokyo, context.messages);
  if (!source) return outcome;
  const double lat = source->lat;
  const double lon = source->lon;
  const std::optional<GridShift> shift = Lookup(context, lat, lon);
  double latJ, lonJ;
  // No value in the grid is no failure in this direction: the formula supplies the result, and
  // method tells the caller which way was taken.
  if (!shift) {
    const LatLon jgd = ThreeParamTokyoToJgd(lat, lon, context.ellipsoids[DatumIndex::Tokyo],
                                            context.ellipsoids[DatumIndex::Jgd2000]);
    latJ = jgd.lat;
    lonJ = jgd.lon;
    outcome.method = ConversionMethod::Fallback;
  } else {
    // dB and dL are in seconds of arc, the position in decimal degrees: a dB of 36 moves the
    // latitude by 0.01 degrees.
    latJ = shift->dB / 3600 + lat;
    lonJ = shift->dL / 3600 + lon;
    outcome.method = ConversionMethod::Grid;
  }
  outcome.succeeded = true;
  context.text.WriteDms(slots.LatJgd, latJ, DegreePattern::HashZero);
  context.text.WriteDms(slots.LonJgd, lonJ, DegreePattern::HashZero);
  return outcome;
}

ShiftOutcome ShiftJgdToTokyo(EngineSlots& slots, const ShiftContext& context) {
  ShiftOutcome outcome;
  const std::optional<SourcePoint> source = ReadSource(slots.LatJgd, slots.LonJgd, context.messages);
  if (!source) return outcome;
  const double latJ = source->lat;
  const double lonJ = source->lon;

  // First estimate: 12" south and 12" east of the JGD2000 point.
  const double lat0 = latJ - 12.0 / 3600;
  const double lon0 = 12.0 / 3600 + lonJ;
  // Only this first lookup can lead to the three-parameter formula, which then starts from the
  // JGD2000 point itself and not from the estimate.
  const std::optional<GridShift> first = Lookup(context, lat0, lon0);
  double latT, lonT;
  if (!first) {
    const LatLon tokyo = ThreeParamJgdToTokyo(latJ, lonJ, context.ellipsoids[DatumIndex::Tokyo],
                                              context.ellipsoids[DatumIndex::Jgd2000]);
    latT = tokyo.lat;
    lonT = tokyo.lon;
    outcome.method = ConversionMethod::Fallback;
  } else {
    // Second estimate, placed by the first correction; no further iteration.
    const double lat1 = latJ - first->dB / 3600;
    const double lon1 = lonJ - first->dL / 3600;
    // With a first dB of -36, lat1 lies 0.01 degrees north of latJ. The correction is read again
    // there because the rough estimate may have fallen in a different place of the grid.
    const std::optional<GridShift> second = Lookup(context, lat1, lon1);
    // The second place can lack a value although the first had one. This counts as failed, with no
    // change to the formula, and the Tokyo X and Y slots are marked along with latitude and
    // longitude so that none of the four shows an older result.
    if (!second) {
      slots.LatTokyo = kFailedSlotText;
      slots.LonTokyo = kFailedSlotText;
      slots.XTokyo = kFailedSlotText;
      slots.YTokyo = kFailedSlotText;
      outcome.succeeded = false;
      outcome.method = ConversionMethod::Failed;
      return outcome;
    }
    // Subtracted from latJ and not from lat1, which already contains the first correction;
    // starting from lat1 would apply the shift twice.
    latT = latJ - second->dB / 3600;
    lonT = lonJ - second->dL / 3600;
    outcome.method = ConversionMethod::Grid;
  }
  outcome.succeeded = true;
  // On success only latitude and longitude are written; the X and Y slots keep what they held.
  context.text.WriteDms(slots.LatTokyo, latT, DegreePattern::HashZero);
  context.text.WriteDms(slots.LonTokyo, lonT, DegreePattern::HashZero);
  return outcome;
}

}  // namespace tenkova
