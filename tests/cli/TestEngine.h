#pragma once
// The engine on the fixture grid, for expected values: what the program's
// conversions must agree with.

#include <string>

#include "common/MessageSink.h"
#include "common/NumberPattern.h"
#include "datum/CalcMain.h"
#include "tests/support/QuietSink.h"

namespace tenkova::test {

// The small grid of the command-line tests: constant dB 11.5", dL -11.75",
// grid points from 35°59'30" to 36°00'30" north and 139°48'45" to 139°51'45"
// east, around the origin of zone IX.
inline std::string SmallGrid() { return TENKOVA_FIXTURES "/cli/small.par"; }
inline constexpr int kZone = 9;

// Points of zone IX on that grid (metres).
struct Point {
  double x;
  double y;
};
inline constexpr Point kGridPoints[] = {{300.0, 0.0}, {350.5, 200.25}, {250.0, -300.0}};
inline constexpr Point kFarPoint = {50000.0, 0.0};  // outside the grid: fallback either way
// On JGD2000 just north of the grid: the first estimate of the inverse
// shift has grid values, the second has none.
inline constexpr Point kEdgePoint = {1287.0, 0.0};

class TestEngine {
 public:
  TestEngine() : engine_(sink_) {
    engine_.LoadParameterFile(SmallGrid());
    engine_.SetZoneNumber(kZone);
  }
  CalcMain& operator*() { return engine_; }
  CalcMain* operator->() { return &engine_; }

 private:
  QuietSink sink_;
  CalcMain engine_;
};

}  // namespace tenkova::test
