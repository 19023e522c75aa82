#pragma once
// The angle notation of the engine: packed degree-minute-second numbers
// (PackedDms, D*10000 + M*100 + S, signed: 35 deg 30 min is 353000) and their
// slot text (DmsText, " 353000.00000"), and decimal degrees. Dms2Deg and
// Deg2Dms ("DMS to degrees" and back) convert.

#include <cmath>
#include <cstdint>

namespace tenkova {

class NumberPattern;

struct DmsParts {
  double degreesDecimal = 0;  // signed decimal degrees
  std::int16_t sign = 0;      // -1, 0 or +1
  double degrees = 0;         // whole degrees of the absolute value
  double minutes = 0;         // whole minutes of the absolute value
  double seconds = 0;         // seconds with fraction of the absolute value
};

// Packed value to decimal degrees. 1e-13 is added to |packed| / 10000 so that
// 35.3 (35 deg 30 min) is not read as 35 deg 29 min 99.99... seconds. Minute
// and second digits of 60 or more are taken at face value. Whole parts are
// kept as doubles so that absurd inputs cannot overflow an integer.
// Inline: every conversion reads four angles, and its parts then stay in
// registers.
inline DmsParts Dms2Deg(double packed) {
  DmsParts parts;
  parts.sign = packed > 0 ? std::int16_t{1} : (packed < 0 ? std::int16_t{-1} : std::int16_t{0});
  const double a = std::fabs(packed / 10000) + 1e-13;
  parts.degrees = std::floor(a);
  const double b = (a - parts.degrees) * 100;
  parts.minutes = std::floor(b);
  parts.seconds = (b - parts.minutes) * 100;
  parts.degreesDecimal = ((parts.seconds / 60 + parts.minutes) / 60 + parts.degrees) * parts.sign;
  return parts;
}

struct DegParts {
  bool negative = false;  // sign text "-" when true, " " otherwise
  double degrees = 0;     // whole degrees (not carried past 359 -> 360)
  double minutes = 0;     // whole minutes
  double seconds = 0;     // seconds; 0 after a carry
};

// Decimal degrees to whole degrees, minutes and seconds of the absolute
// value. 1e-11 degrees is added before splitting; seconds that would show as
// "60.00000" are carried into the minutes, and 60 minutes into the degrees.
DegParts Deg2Dms(double degrees);

// The degree piece of a DmsText: "###" shows nothing for 0 degrees, "#0"
// shows "0".
enum class DegreePattern { Hashes, HashZero };

// The number patterns of the pieces of a DmsText, the slot text of an angle
// (a sign text, then whole degrees, minutes and seconds without separators,
// " 354530.12345" for 35 deg 45 min 30.12345 sec): the degrees with "###" or
// "#0", the minutes with "00", the seconds with "00.00000" (five decimals of
// a second, about 0.15 mm). Deg2Dms carries seconds that would show as
// "60.00000" by the seconds' pattern.
const NumberPattern& DmsDegreesPattern(DegreePattern pattern);
const NumberPattern& DmsMinutesPattern();
const NumberPattern& DmsSecondsPattern();

}  // namespace tenkova
