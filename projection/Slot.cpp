#include "projection/Slot.h"

#include <ostream>

#include "common/NumberText.h"
#include "projection/SlotText.h"

namespace tenkova {

void Slot::WritePending() const {
  switch (pending_) {
    case Pending::Dms:
      WriteDirectDms(text_, parts_, pattern_);
      break;
    case Pending::Plane:
      WriteDirectPlane(text_, metres_);
      break;
    case Pending::General:
      WriteDirectGeneral(text_, metres_);
      break;
    case Pending::None:
      break;
  }
  pending_ = Pending::None;
}

std::optional<double> Slot::ReadText() const { return ReadPlainNumber(Text()); }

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

void Slot::SetGeneral(double metres, double reading) {
  pending_ = Pending::General;
  metres_ = metres;
  known_ = true;
  reading_ = reading;
}

std::ostream& operator<<(std::ostream& out, const Slot& slot) { return out << slot.Text(); }

}  // namespace tenkova
