#include "projection/Slot.h"

#include <ostream>

#include "common/NumberText.h"
#include "projection/SlotText.h"

namespace tenkova {

const std::string& Slot::Text() const {
  if (pending_ != Pending::None) WritePending();
  return text_;
}

void Slot::WritePending() const {
  if (pending_ == Pending::Dms) {
    WriteDirectDms(text_, parts_, pattern_);
  } else {
    WriteDirectPlane(text_, metres_);
  }
  pending_ = Pending::None;
}

std::optional<double> Slot::Reading() const {
  if (known_) return reading_;
  return ReadPlainNumber(Text());
}

void Slot::SetDms(const DegParts& parts, DegreePattern pattern, double reading) {
  pending_ = Pending::Dms;
  parts_ = parts;
  pattern_ = pattern;
  known_ = true;
  reading_ = reading;
}

void Slot::SetPlane(double metres, double reading) {
  pending_ = Pending::Plane;
  metres_ = metres;
  known_ = true;
  reading_ = reading;
}

std::ostream& operator<<(std::ostream& out, const Slot& slot) { return out << slot.Text(); }

}  // namespace tenkova
