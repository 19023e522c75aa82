#pragma once
// Small SIMA files for the tests, and the same files as a run must leave
// them, with the X and Y the engine gives.

#include <string>
#include <vector>

#include "batch/ConversionRequest.h"
#include "batch/OutputPattern.h"
#include "common/NumberPattern.h"
#include "tests/cli/TestEngine.h"

namespace tenkova::test {

// Point names in CP932: 基準点 and ﾄﾗﾊﾞｰｽ.
inline const std::string kKijunten = "\x8a\xee\x8f\x80\x93\x5f";
inline const std::string kTraverse = "\xc4\xd7\xca\xde\xb0\xbd";

struct SimaRecord {
  std::string number;
  std::string name;  // CP932 bytes
  Point point;
};

// "A01,<number>,<name>,<X>,<Y>,12.345," lines with three decimals, among
// other records.
inline std::string SimaFile(const std::vector<SimaRecord>& records) {
  const NumberPattern input("0.000");
  std::string text = "G00,01,test,\r\nZ00," + kTraverse + ",\r\nA00,\r\n";
  for (const SimaRecord& r : records) {
    text += "A01," + r.number + "," + r.name + "," + input.Format(r.point.x) + "," + input.Format(r.point.y) +
            ",12.345,\r\n";
  }
  text += "A99,\r\nD00,1,route,1,\r\nB01,1," + kKijunten + ",\r\nD99,\r\n";
  return text;
}

// The converted point, as the engine gives it.
inline ConvertedPoint Expected(TestEngine& engine, Direction direction, Point p) {
  return direction == Direction::TokyoToJgd ? engine->ConvertTokyoToJgd(p.x, p.y)
                                            : engine->ConvertJgdToTokyo(p.x, p.y);
}

// SimaFile after a run in direction with digits decimals.
inline std::string ConvertedSimaFile(const std::vector<SimaRecord>& records, Direction direction, int digits) {
  TestEngine engine;
  const NumberPattern output = OutputPattern(digits);
  std::vector<SimaRecord> converted = records;
  std::string text = "G00,01,test,\r\nZ00," + kTraverse + ",\r\nA00,\r\n";
  for (const SimaRecord& r : records) {
    const ConvertedPoint p = Expected(engine, direction, r.point);
    text += "A01," + r.number + "," + r.name + "," + output.FormatReference(p.x) + "," + output.FormatReference(p.y) +
            ",12.345,\r\n";
  }
  text += "A99,\r\nD00,1,route,1,\r\nB01,1," + kKijunten + ",\r\nD99,\r\n";
  return text;
}

}  // namespace tenkova::test
