#pragma once
// CalcMain (計算メイン, "the main calculation"): the geodesy engine, its
// state (parameter grid, ellipsoids, text slots, zone) and the two point
// conversions that a batch run binds.
//
// One object lives as long as the program; every run reloads the parameter
// file into it. Tests make fresh ones.
//
// What a result means:
//   Grid      the parameter file's corrections, interpolated bilinearly in
//             the point's mesh: the grid's own accuracy, a few centimetres
//             against the national network; the engine adds the rounding of
//             its slots (under a millimetre, docs/accuracy-and-speed.md).
//   Fallback  the grid has no value at the point (outside the file's meshes,
//             or outside the territory of datum/Territory.h), or, JGD2000 to
//             Tokyo, none at the first estimate: the three-parameter
//             translation, which ignores the old datum's network distortion
//             and is off by metres (up to about 9 m in Hokkaido, tens of
//             metres on remote islands).
//   Failed    JGD2000 to Tokyo: a value at the first estimate and none at
//             the second (a point just beyond the grid's edge); a correction
//             grid whose inverse did not settle; or an input whose series
//             overflow: x = y = -9999, no coordinate.
//   NoDatumShift  a run without the TKY2JGD step: the correction grids alone.
// A correction grid with no value at a point passes it through unchanged
// (its step says "outside").

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ContentHash.h"
#include "common/MessageSink.h"
#include "common/PointConversion.h"
#include "datum/EngineSlots.h"

namespace tenkova {

class CorrectionChain;

// The outcome of LoadParameterFile. A refused load leaves the engine as it was.
struct LoadResult {
  bool ok = false;
  std::string message;     // UTF-8, names the file (and the line of a malformed record)
  bool fromCache = false;  // the grid came from the grid cache (the same grid the text gives)
  // XXH3-128 of the parameter file's bytes the grid was read from (from the
  // cache: of the bytes the cache was made from, a file of the same
  // identity); LoadParameterFile only, when ok.
  Hash128 contentHash{};
};

class CalcMain {
 public:
  // messages receives the stages' message boxes; it must outlive the engine.
  explicit CalcMain(MessageSink& messages);
  // An engine with slots of its own that shares the grid source has loaded
  // (read-only: no engine ever changes a loaded grid, a later load replaces
  // it) and takes source's ellipsoids and zone. For converting points on
  // several threads, one engine each; the source stays usable.
  CalcMain(MessageSink& messages, const CalcMain& source);
  ~CalcMain();
  CalcMain(const CalcMain&) = delete;
  CalcMain& operator=(const CalcMain&) = delete;

  // Reads the TKY2JGD parameter file into a fresh grid and defines the two
  // ellipsoids; a refused file leaves the engine as it was.
  LoadResult LoadParameterFile(const std::filesystem::path& path);
  // The correction grids applied after the TKY2JGD shift, in this order (at
  // most kMaxCorrectionGrids), and undone in the reverse order on the way
  // back. All or none: a refused file (the message names it) leaves the
  // engine's grids as they were. Defines the ellipsoids. An empty list gives
  // the TKY2JGD conversions alone.
  LoadResult LoadCorrectionGrids(const std::vector<std::filesystem::path>& paths);
  const CorrectionChain& Corrections() const;
  // Whether the TKY2JGD shift is a step of the conversions (it is unless
  // turned off). Without it the input is JGD2000 already: plane X, Y on
  // GRS-80 -> the correction grids -> plane X, Y on GRS-80 in the same
  // zone; ConvertTokyoToJgd is then the way there, ConvertJgdToTokyo the way
  // back, and their method is NoDatumShift (or Failed). Needs no parameter
  // file (LoadCorrectionGrids defines the ellipsoids).
  void SetDatumShift(bool on);
  bool DatumShift() const;
  // Later loads keep a binary image of each grid in folder and read it
  // from there while its parameter file stays as it was (datum/GridCache.h);
  // none, the default, reads the text every time. The programs give the
  // user's cache folder (UserCacheFolder in common/CachePlatform.h).
  void UseGridCache(std::optional<std::filesystem::path> folder);
  // ZoneNumber: the plane rectangular coordinate system 1 to 19 in use.
  void SetZoneNumber(std::int16_t zone);
  std::int16_t ZoneNumber() const;

  // The two pipelines: plane X (northing), Y (easting), metres, in
  // ZoneNumber() on one datum to the same zone on the other (projection,
  // datum shift, projection, every hand-over through a slot). The result
  // tells how it came about (above: the TKY2JGD method, and what each
  // correction grid did). Failed gives x = y = -9999.
  ConvertedPoint ConvertTokyoToJgd(double x, double y);
  ConvertedPoint ConvertJgdToTokyo(double x, double y);

  // The slots as the last conversion left them.
  const EngineSlots& Slots() const;
  // Puts texts into the eight slots, as if the stages had written them (for
  // a worker that takes over from where another engine's slots stood).
  void SetSlots(const EngineSlots& slots);

  // The two conversions bound to this engine, for a batch run.
  PointConversion TokyoToJgd();
  PointConversion JgdToTokyo();

 private:
  struct State;
  std::unique_ptr<State> state_;  // the implementation decides its layout
};

// A conversion with an engine of its own, made from loaded (as by
// CalcMain(messages, loaded)) and kept alive by the conversion: Tokyo to
// JGD2000 or the way back, for one worker thread of a run.
PointConversion OwnEngineConversion(const CalcMain& loaded, bool tokyoToJgd, MessageSink& messages);

}  // namespace tenkova
