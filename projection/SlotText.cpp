#include "projection/SlotText.h"

#include "common/NumberText.h"

namespace tenkova {

namespace {
// Room for any formatted double with the patterns above.
constexpr std::size_t kBufferSize = 1024;
}  // namespace

SlotText::SlotText() = default;

void SlotText::WriteDms(std::string& slot, double degrees, DegreePattern pattern) const {
  const DegParts parts = Deg2Dms(degrees);
  char buffer[kBufferSize];
  char* out = buffer;
  *out++ = parts.negative ? '-' : ' ';
  out = (pattern == DegreePattern::Hashes ? hashes_ : hashZero_).FormatTo(out, parts.degrees);
  out = minutes_.FormatTo(out, parts.minutes);
  out = seconds_.FormatTo(out, parts.seconds);
  slot.assign(buffer, out);
}

void SlotText::WritePlane(std::string& slot, double metres) const {
  char buffer[kBufferSize];
  char* out = plane_.FormatTo(buffer, metres);
  slot.assign(buffer, out);
}

void SlotText::WriteGeneral(std::string& slot, double metres) {
  char buffer[kBufferSize];
  char* out = GeneralTextTo(buffer, metres);
  slot.assign(buffer, out);
}

std::optional<double> SlotText::Read(std::string_view slot) { return ParseNumber(slot); }

std::optional<DmsParts> SlotText::ReadDms(std::string_view slot) {
  const std::optional<double> packed = ParseNumber(slot);
  if (!packed) return std::nullopt;
  return Dms2Deg(*packed);
}

}  // namespace tenkova
