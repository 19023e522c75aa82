#include "datum/CalcMain.h"

#include <optional>

#include "datum/DatumShift.h"
#include "datum/EllipsoidTable.h"
#include "datum/GridCache.h"
#include "datum/GridParameterTable.h"
#include "datum/LoadParameterFile.h"
#include "projection/LatLon2XY.h"
#include "projection/ProjectionSeries.h"
#include "projection/SlotText.h"
#include "projection/XY2LatLon.h"

namespace tenkova {

struct CalcMain::State {
  explicit State(MessageSink& sink) : messages(sink), grid(std::make_unique<GridParameterTable>(0)) {}

  MessageSink& messages;
  // RowCount 0 until the first load; shared with the engines made from this
  // one, so never changed in place.
  std::shared_ptr<const GridParameterTable> grid;
  EllipsoidTable ellipsoids;                 // all fields 0 until the first load
  EngineSlots slots;
  std::int16_t zone = 0;
  std::optional<std::filesystem::path> gridCache;
  SlotText text;
  // The series and zone origin of each datum: the values every projection
  // call would derive afresh, worked out once per load and zone.
  ZoneProjection tokyoZone;
  ZoneProjection jgdZone;

  void Prepare() {
    tokyoZone = MakeZoneProjection(ellipsoids[DatumIndex::Tokyo], zone);
    jgdZone = MakeZoneProjection(ellipsoids[DatumIndex::Jgd2000], zone);
  }

  ShiftContext Context() { return {*grid, ellipsoids, text, messages}; }
};

CalcMain::CalcMain(MessageSink& messages) : state_(std::make_unique<State>(messages)) { state_->Prepare(); }

CalcMain::CalcMain(MessageSink& messages, const CalcMain& source) : state_(std::make_unique<State>(messages)) {
  state_->grid = source.state_->grid;
  state_->ellipsoids = source.state_->ellipsoids;
  state_->zone = source.state_->zone;
  state_->Prepare();
}

CalcMain::~CalcMain() = default;

LoadResult CalcMain::LoadParameterFile(const std::filesystem::path& path) {
  ParameterFileLoad load = LoadParameterFileCached(path, state_->gridCache);
  LoadResult result;
  if (!load.table) {
    result.message = std::move(load.message);
    return result;
  }
  state_->grid = std::move(load.table);
  state_->ellipsoids.Define();
  state_->Prepare();
  result.ok = true;
  result.fromCache = load.fromCache;
  return result;
}

void CalcMain::UseGridCache(std::optional<std::filesystem::path> folder) { state_->gridCache = std::move(folder); }

void CalcMain::SetZoneNumber(std::int16_t zone) {
  state_->zone = zone;
  state_->Prepare();
}

std::int16_t CalcMain::ZoneNumber() const { return state_->zone; }

const EngineSlots& CalcMain::Slots() const { return state_->slots; }

namespace {

// The result read back from the target X and Y slots; a failure where the
// slots hold no usable result (never for a point of Japan's zones: only an
// absurd input whose series overflow, or a shift that wrote nothing) gives
// -9999 and says so, rather than the previous point's text.
ConvertedPoint ReadResult(Slot& xSlot, Slot& ySlot, bool written, ConversionMethod method) {
  const std::optional<double> x = written ? SlotText::ReadSlot(xSlot) : std::nullopt;
  const std::optional<double> y = written ? SlotText::ReadSlot(ySlot) : std::nullopt;
  if (!x || !y) {
    xSlot = kFailedSlotText;
    ySlot = kFailedSlotText;
    return {kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
  }
  return {*x, *y, method};
}

}  // namespace

ConvertedPoint CalcMain::ConvertTokyoToJgd(double x, double y) {
  State& s = *state_;
  EngineSlots& slots = s.slots;
  SlotText::WriteGeneral(slots.XTokyo, x);
  SlotText::WriteGeneral(slots.YTokyo, y);
  if (!XY2LatLon(s.tokyoZone, slots.XTokyo, slots.YTokyo, slots.LatTokyo, slots.LonTokyo, s.text, s.messages)) {
    return ReadResult(slots.XJgd, slots.YJgd, false, ConversionMethod::Failed);
  }
  const ShiftOutcome shift = ShiftTokyoToJgd(slots, s.Context());
  bool written = false;
  if (shift.succeeded) {
    written = LatLon2XY(s.jgdZone, slots.LatJgd, slots.LonJgd, slots.XJgd, slots.YJgd, s.text);
  }
  return ReadResult(slots.XJgd, slots.YJgd, written, shift.method);
}

ConvertedPoint CalcMain::ConvertJgdToTokyo(double x, double y) {
  State& s = *state_;
  EngineSlots& slots = s.slots;
  SlotText::WriteGeneral(slots.XJgd, x);
  SlotText::WriteGeneral(slots.YJgd, y);
  if (!XY2LatLon(s.jgdZone, slots.XJgd, slots.YJgd, slots.LatJgd, slots.LonJgd, s.text, s.messages)) {
    return ReadResult(slots.XTokyo, slots.YTokyo, false, ConversionMethod::Failed);
  }
  const ShiftOutcome shift = ShiftJgdToTokyo(slots, s.Context());
  if (shift.method == ConversionMethod::Failed) {
    // The shift wrote "-9999." into XTokyo and YTokyo: read back as -9999.
    return {kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
  }
  bool written = false;
  if (shift.succeeded) {
    written = LatLon2XY(s.tokyoZone, slots.LatTokyo, slots.LonTokyo, slots.XTokyo, slots.YTokyo, s.text);
  }
  return ReadResult(slots.XTokyo, slots.YTokyo, written, shift.method);
}

PointConversion CalcMain::TokyoToJgd() {
  return [this](double x, double y) { return ConvertTokyoToJgd(x, y); };
}

PointConversion CalcMain::JgdToTokyo() {
  return [this](double x, double y) { return ConvertJgdToTokyo(x, y); };
}

}  // namespace tenkova
