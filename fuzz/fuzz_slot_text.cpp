// The slot hand-overs against the general patterns and reader: any text
// reads as the general reader reads it; any double writes as the patterns
// write it.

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

  if (size >= sizeof(double)) {
    static const SlotText direct(true);
    static const SlotText patterns(false);
    double value;
    std::memcpy(&value, data, sizeof value);
    std::string a, b;
    direct.WritePlane(a, value);
    patterns.WritePlane(b, value);
    if (a != b) std::abort();
    for (DegreePattern p : {DegreePattern::Hashes, DegreePattern::HashZero}) {
      direct.WriteDms(a, value, p);
      patterns.WriteDms(b, value, p);
      if (a != b) std::abort();
    }
  }
  return 0;
}
