#include "datum/CalcMain.h"

#include <memory>
#include <optional>

#include "datum/CorrectionChain.h"
#include "datum/CorrectionGridFile.h"
#include "datum/DatumShift.h"
#include "datum/EllipsoidTable.h"
#include "datum/GridCache.h"
#include "datum/GridLookup.h"
#include "datum/GridParameterTable.h"
#include "datum/LoadParameterFile.h"
#include "projection/LatLon2XY.h"
#include "projection/ProjectionSeries.h"
#include "projection/SlotText.h"
#include "projection/XY2LatLon.h"

namespace tenkova {

struct CalcMain::State {
  explicit State(MessageSink& sink)
      : messages(sink),
        grid(std::make_unique<GridParameterTable>(0)),
        gridValues(std::make_shared<GridValueBlocks>(*grid)),
        chain(std::make_shared<CorrectionChain>()) {}

  MessageSink& messages;
  // RowCount 0 until the first load; shared with the engines made from this
  // one, so never changed in place.
  std::shared_ptr<const GridParameterTable> grid;
  // The grid's values by mesh, for the lookups; made with the grid and
  // shared like it.
  std::shared_ptr<const GridValueBlocks> gridValues;
  // The correction grids after the TKY2JGD step; shared like the grid.
  std::shared_ptr<const CorrectionChain> chain;
  bool datumShift = true;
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

  ShiftContext Context() { return {*grid, ellipsoids, text, messages, gridValues.get()}; }

  // Starts reading the grid's values where a shift's first lookup will look
  // (offset from the source point by the given degrees), while the source
  // slots are written and read: the lookup then finds them at hand. A hint
  // for the processor, which changes no result.
  struct LookupHint final : PositionHint {
    LookupHint(const State& s, double latOffset, double lonOffset)
        : state(s), latitudeOffset(latOffset), longitudeOffset(lonOffset) {}
    void Near(double latitude, double longitude) const override {
      PrefetchGridShift(*state.grid, *state.gridValues, latitude + latitudeOffset, longitude + longitudeOffset);
    }
    const State& state;
    double latitudeOffset;
    double longitudeOffset;
  };
  const LookupHint forwardHint{*this, 0, 0};
  // The inverse's first estimate: 12" south and 12" east of the point.
  const LookupHint inverseHint{*this, -12.0 / 3600, 12.0 / 3600};

  ConvertedPoint CorrectOnly(double x, double y, bool there);
};

CalcMain::CalcMain(MessageSink& messages) : state_(std::make_unique<State>(messages)) { state_->Prepare(); }

CalcMain::CalcMain(MessageSink& messages, const CalcMain& source) : state_(std::make_unique<State>(messages)) {
  state_->grid = source.state_->grid;
  state_->gridValues = source.state_->gridValues;
  state_->chain = source.state_->chain;
  state_->datumShift = source.state_->datumShift;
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
  // Made first: the values by mesh never outlive the grid they copy.
  auto values = std::make_shared<GridValueBlocks>(*load.table);
  state_->grid = std::move(load.table);
  state_->gridValues = std::move(values);
  state_->ellipsoids.Define();
  state_->Prepare();
  result.ok = true;
  result.fromCache = load.fromCache;
  result.contentHash = load.contentHash;
  return result;
}

LoadResult CalcMain::LoadCorrectionGrids(const std::vector<std::filesystem::path>& paths) {
  LoadResult result;
  if (paths.size() > static_cast<std::size_t>(kMaxCorrectionGrids)) {
    result.message = "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙは" + std::to_string(kMaxCorrectionGrids) + "個までです。";
    return result;
  }
  std::vector<std::shared_ptr<const CorrectionGrid>> grids;
  for (const std::filesystem::path& path : paths) {
    CorrectionGridLoad load = ReadCorrectionGrid(path);
    if (!load.grid) {
      result.message = std::move(load.message);
      return result;
    }
    grids.push_back(std::move(load.grid));
  }
  state_->chain = std::make_shared<const CorrectionChain>(std::move(grids));
  state_->ellipsoids.Define();
  state_->Prepare();
  result.ok = true;
  return result;
}

const CorrectionChain& CalcMain::Corrections() const { return *state_->chain; }

void CalcMain::SetDatumShift(bool on) { state_->datumShift = on; }

bool CalcMain::DatumShift() const { return state_->datumShift; }

void CalcMain::UseGridCache(std::optional<std::filesystem::path> folder) { state_->gridCache = std::move(folder); }

void CalcMain::SetZoneNumber(std::int16_t zone) {
  state_->zone = zone;
  state_->Prepare();
}

std::int16_t CalcMain::ZoneNumber() const { return state_->zone; }

const EngineSlots& CalcMain::Slots() const { return state_->slots; }

void CalcMain::SetSlots(const EngineSlots& slots) { state_->slots = slots; }

namespace {

// The result read back from the target X and Y slots; a failure where the
// slots hold no usable result (never for a point of Japan's zones: only an
// absurd input whose series overflow, or a shift that wrote nothing) gives
// -9999 and says so, rather than the previous point's text.
ConvertedPoint ReadResult(Slot& xSlot, Slot& ySlot, bool written, ConversionMethod method) {
  double x = 0;
  double y = 0;
  const bool xRead = written && xSlot.ReadInto(x);
  const bool yRead = written && ySlot.ReadInto(y);
  if (!xRead || !yRead) {
    xSlot = kFailedSlotText;
    ySlot = kFailedSlotText;
    return {kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
  }
  return {x, y, method};
}

// A latitude and longitude slot pair as decimal degrees.
bool ReadPosition(const Slot& latSlot, const Slot& lonSlot, double& lat, double& lon) {
  const std::optional<DmsParts> latParts = SlotText::ReadDmsSlot(latSlot);
  const std::optional<DmsParts> lonParts = SlotText::ReadDmsSlot(lonSlot);
  if (!latParts || !lonParts) return false;
  lat = latParts->degreesDecimal;
  lon = lonParts->degreesDecimal;
  return true;
}

// The failure of a correction grid's inverse: the failure marker in the
// slots the conversion did not reach, as the TKY2JGD inverse writes it.
ConvertedPoint CorrectionFailure(const CorrectionSteps& steps, std::initializer_list<Slot*> unreached) {
  for (Slot* slot : unreached) *slot = kFailedSlotText;
  ConvertedPoint failed(kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed);
  failed.corrections = steps;
  return failed;
}

}  // namespace

// Without the TKY2JGD step: XJgd, YJgd -> LatJgd, LonJgd -> the correction
// grids (there: applied; back: removed) -> LatJgd, LonJgd -> XJgd, YJgd. A
// point no grid moved keeps its input X and Y.
ConvertedPoint CalcMain::State::CorrectOnly(double x, double y, bool there) {
  SlotText::WriteGeneral(slots.XJgd, x);
  SlotText::WriteGeneral(slots.YJgd, y);
  if (!XY2LatLon(jgdZone, slots.XJgd, slots.YJgd, slots.LatJgd, slots.LonJgd, text, messages)) {
    return ReadResult(slots.XJgd, slots.YJgd, false, ConversionMethod::Failed);
  }
  double lat = 0, lon = 0;
  if (!ReadPosition(slots.LatJgd, slots.LonJgd, lat, lon)) {
    return ReadResult(slots.XJgd, slots.YJgd, false, ConversionMethod::Failed);
  }
  CorrectionSteps steps;
  bool moved = false;
  if (there) {
    moved = chain->Apply(lat, lon, steps);
  } else if (!chain->Remove(lat, lon, steps, moved)) {
    return CorrectionFailure(steps, {&slots.XJgd, &slots.YJgd});
  }
  ConvertedPoint result(x, y, ConversionMethod::NoDatumShift);
  if (moved) {
    text.WriteDms(slots.LatJgd, lat, DegreePattern::HashZero);
    text.WriteDms(slots.LonJgd, lon, DegreePattern::HashZero);
    const bool written = LatLon2XY(jgdZone, slots.LatJgd, slots.LonJgd, slots.XJgd, slots.YJgd, text);
    result = ReadResult(slots.XJgd, slots.YJgd, written, ConversionMethod::NoDatumShift);
  } else {
    result.planeKept = true;
  }
  result.corrections = steps;
  return result;
}

ConvertedPoint CalcMain::ConvertTokyoToJgd(double x, double y) {
  State& s = *state_;
  if (!s.datumShift) return s.CorrectOnly(x, y, true);
  EngineSlots& slots = s.slots;
  SlotText::WriteGeneral(slots.XTokyo, x);
  SlotText::WriteGeneral(slots.YTokyo, y);
  if (!XY2LatLon(s.tokyoZone, slots.XTokyo, slots.YTokyo, slots.LatTokyo, slots.LonTokyo, s.text, s.messages,
                 &s.forwardHint)) {
    return ReadResult(slots.XJgd, slots.YJgd, false, ConversionMethod::Failed);
  }
  const ShiftOutcome shift = ShiftTokyoToJgd(slots, s.Context());
  CorrectionSteps steps;
  double lat = 0, lon = 0;
  if (shift.succeeded && !s.chain->empty() && ReadPosition(slots.LatJgd, slots.LonJgd, lat, lon) &&
      s.chain->Apply(lat, lon, steps)) {
    s.text.WriteDms(slots.LatJgd, lat, DegreePattern::HashZero);
    s.text.WriteDms(slots.LonJgd, lon, DegreePattern::HashZero);
  }
  bool written = false;
  if (shift.succeeded) {
    written = LatLon2XY(s.jgdZone, slots.LatJgd, slots.LonJgd, slots.XJgd, slots.YJgd, s.text);
  }
  ConvertedPoint result = ReadResult(slots.XJgd, slots.YJgd, written, shift.method);
  result.corrections = steps;
  return result;
}

ConvertedPoint CalcMain::ConvertJgdToTokyo(double x, double y) {
  State& s = *state_;
  if (!s.datumShift) return s.CorrectOnly(x, y, false);
  EngineSlots& slots = s.slots;
  SlotText::WriteGeneral(slots.XJgd, x);
  SlotText::WriteGeneral(slots.YJgd, y);
  if (!XY2LatLon(s.jgdZone, slots.XJgd, slots.YJgd, slots.LatJgd, slots.LonJgd, s.text, s.messages,
                 &s.inverseHint)) {
    return ReadResult(slots.XTokyo, slots.YTokyo, false, ConversionMethod::Failed);
  }
  CorrectionSteps steps;
  if (!s.chain->empty()) {
    double lat = 0, lon = 0;
    bool moved = false;
    if (ReadPosition(slots.LatJgd, slots.LonJgd, lat, lon)) {
      if (!s.chain->Remove(lat, lon, steps, moved)) {
        return CorrectionFailure(steps, {&slots.LatTokyo, &slots.LonTokyo, &slots.XTokyo, &slots.YTokyo});
      }
      if (moved) {
        s.text.WriteDms(slots.LatJgd, lat, DegreePattern::HashZero);
        s.text.WriteDms(slots.LonJgd, lon, DegreePattern::HashZero);
      }
    }
  }
  const ShiftOutcome shift = ShiftJgdToTokyo(slots, s.Context());
  if (shift.method == ConversionMethod::Failed) {
    // The shift wrote "-9999." into XTokyo and YTokyo: read back as -9999.
    ConvertedPoint failed(kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed);
    failed.corrections = steps;
    return failed;
  }
  bool written = false;
  if (shift.succeeded) {
    written = LatLon2XY(s.tokyoZone, slots.LatTokyo, slots.LonTokyo, slots.XTokyo, slots.YTokyo, s.text);
  }
  ConvertedPoint result = ReadResult(slots.XTokyo, slots.YTokyo, written, shift.method);
  result.corrections = steps;
  return result;
}

PointConversion CalcMain::TokyoToJgd() {
  return [this](double x, double y) { return ConvertTokyoToJgd(x, y); };
}

PointConversion CalcMain::JgdToTokyo() {
  return [this](double x, double y) { return ConvertJgdToTokyo(x, y); };
}

PointConversion OwnEngineConversion(const CalcMain& loaded, bool tokyoToJgd, MessageSink& messages) {
  auto engine = std::make_shared<CalcMain>(messages, loaded);
  if (tokyoToJgd) return [engine](double x, double y) { return engine->ConvertTokyoToJgd(x, y); };
  return [engine](double x, double y) { return engine->ConvertJgdToTokyo(x, y); };
}

}  // namespace tenkova
