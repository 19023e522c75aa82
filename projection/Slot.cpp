/*
 * Formats slot texts and puts off that work until the characters are wanted. A setter records the
 * value, the form of its text and the number that text reads as; readings are answered from that
 * number, while Text has WritePending format the characters once.
 */
#include "projection/Slot.h"

#include <ostream>

#include "common/NumberPattern.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {

// A pattern's text, by its direct path where it has one or, for the
// reference, by the reference path alone.
char* Write(const NumberPattern& pattern, char* out, double value, bool reference) {
  return reference ? pattern.FormatToReference(out, value) : pattern.FormatTo(out, value);
}

}  // namespace

// Minus 5 degrees 7 minutes 9.5 seconds gives -50709.50000; the zero-padded minutes and seconds
// let the pieces read back as one packed number.
char* WriteDmsText(char* out, const DegParts& parts, DegreePattern pattern, bool reference) {
  *out++ = parts.negative ? '-' : ' ';
  out = Write(DmsDegreesPattern(pattern), out, parts.degrees, reference);
  out = Write(DmsMinutesPattern(), out, parts.minutes, reference);
  return Write(DmsSecondsPattern(), out, parts.seconds, reference);
}

const NumberPattern& PlanePattern() {
  // Built on first use and kept until the program ends, so SlotText can hold its address.
  static const NumberPattern kPlane("######.000000");
  return kPlane;
}

char* WritePlaneText(char* out, double metres, bool reference) { return Write(PlanePattern(), out, metres, reference); }

char* WriteGeneralText(char* out, double metres) { return GeneralTextTo(out, metres); }

void Slot::WritePending() const {
  char buffer[kSlotTextRoom];
  char* end = buffer;
  switch (pending_) {
    case Pending::Dms:
      end = WriteDmsText(buffer, parts_, pattern_);
      break;
    case Pending::Plane:
      end = WritePlaneText(buffer, metres_);
      break;
    case Pending::General:
      end = WriteGeneralText(buffer, metres_);
      break;
    case Pending::None:
      return;
  }
  text_.assign(buffer, end);
  pending_ = Pending::None;
}

std::optional<double> Slot::ReadText() const { return ReadPlainNumber(Text()); }

bool Slot::ReadTextInto(double& value) const { return ReadPlainNumberInto(Text(), value); }

// text_ keeps its former characters until WritePending replaces them, so it must not be used
// directly while pending_ is set.
void Slot::SetDms(const DegParts& parts, DegreePattern pattern, double reading) {
  pending_ = Pending::Dms;
  parts_ = parts;
  pattern_ = pattern;
  known_ = true;
  reading_ = reading;
}

// reading is what the rounded text gives, not metres itself: 1.23456789 is shown as 1.234568 and
// reads as that.
void Slot::SetPlane(double metres, double reading) {
  pending_ = Pending::Plane;
  metres_ = metres;
  known_ = true;
  reading_ = reading;
}

void Slot::SetGeneral(double metres, double reading) {
  pending_ = Pending::General;
  metres_ = metres;
  known_ = true;
  reading_ = reading;
}

std::ostream& operator<<(std::ostream& out, const Slot& slot) { return out << slot.Text(); }

}  // namespace tenkova
