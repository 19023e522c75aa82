// The slot hand-overs against the general patterns and reader: any text
// reads as the general reader reads it; any double writes as the patterns
// write it, and the number a written slot keeps is the one that text reads as.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "projection/SlotText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tenkova;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fast = SlotText::Read(text);
  const auto reference = SlotText::ReadByParser(text);
  if (fast.has_value() != reference.has_value()) std::abort();
  if (fast && std::memcmp(&*fast, &*reference, sizeof(double)) != 0) std::abort();

  const auto keepsItsReading = [](const tenkova::Slot& slot, const tenkova::Slot& reference) {
    const auto kept = slot.Reading();
    const auto read = tenkova::SlotText::ReadByParser(reference.Text());
    if (kept.has_value() != read.has_value()) return false;
    return !kept || std::memcmp(&*kept, &*read, sizeof(double)) == 0;
  };
  if (size >= sizeof(double)) {
    static const SlotText direct(true);
    static const SlotText patterns(false);
    double value;
    std::memcpy(&value, data, sizeof value);
    Slot a, b;
    direct.WritePlane(a, value);
    patterns.WritePlane(b, value);
    if (!keepsItsReading(a, b) || a != b) std::abort();
    for (DegreePattern p : {DegreePattern::Hashes, DegreePattern::HashZero}) {
      direct.WriteDms(a, value, p);
      patterns.WriteDms(b, value, p);
      if (!keepsItsReading(a, b) || a != b) std::abort();
    }
  }
  return 0;
}
