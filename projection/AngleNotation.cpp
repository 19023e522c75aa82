#include "projection/AngleNotation.h"

#include <cmath>

#include "common/NumberPattern.h"

namespace tenkova {

const NumberPattern& DmsDegreesPattern(DegreePattern pattern) {
  static const NumberPattern kHashes("###");
  static const NumberPattern kHashZero("#0");
  return pattern == DegreePattern::Hashes ? kHashes : kHashZero;
}

const NumberPattern& DmsMinutesPattern() {
  static const NumberPattern kMinutes("00");
  return kMinutes;
}

const NumberPattern& DmsSecondsPattern() {
  static const NumberPattern kSeconds("00.00000");
  return kSeconds;
}

namespace {

// True when the seconds format as "60.00000" or more at five decimals, halves
// away from zero, on their 15-significant-digit decimal form: exactly the test
// of the first two characters of the seconds' text. The seconds come from
// (y - minutes) * 60 with y < 60, so they are below 60 + 60 ulp; the text
// starts "60" exactly when the rounded value reaches 60.
bool SecondsShowAsSixty(double seconds) {
  // Anything below 59.99999 rounds to at most "59.99999": no text needed.
  if (!(seconds >= 59.99999)) return false;
  char text[400];  // the pattern's MaxSize() is 347
  char* end = DmsSecondsPattern().FormatTo(text, seconds);
  return end - text >= 2 && text[0] == '6' && text[1] == '0';
}

}  // namespace

DegParts Deg2Dms(double degrees) {
  DegParts parts;
  parts.negative = degrees < 0;
  const double x = std::fabs(degrees) + 1e-11;
  parts.degrees = std::trunc(x);
  const double y = (x - parts.degrees) * 60;
  parts.minutes = std::trunc(y);
  parts.seconds = (y - parts.minutes) * 60;
  if (SecondsShowAsSixty(parts.seconds)) {
    parts.seconds = 0;
    parts.minutes += 1;
    if (parts.minutes == 60) {
      parts.minutes = 0;
      parts.degrees += 1;
    }
  }
  return parts;
}

}  // namespace tenkova
