#include "projection/SlotReadings.h"

#include <cstdint>
#include <cstring>

namespace tenkova {

std::size_t SlotReadings::PlaceOf(const char* data) {
  return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(data) / sizeof(std::string)) % 8;
}

void SlotReadings::Note(const std::string& slot, double reading) {
  if (slot.size() > kMaxText) return;
  Entry& e = entries_[PlaceOf(slot.data())];
  e.data = slot.data();
  e.size = slot.size();
  std::memcpy(e.text.data(), slot.data(), slot.size());
  e.reading = reading;
}

std::optional<double> SlotReadings::Find(std::string_view slot) const {
  if (slot.empty()) return std::nullopt;
  const Entry& e = entries_[PlaceOf(slot.data())];
  if (e.data != slot.data() || e.size != slot.size() || std::memcmp(e.text.data(), slot.data(), slot.size()) != 0) {
    return std::nullopt;
  }
  return e.reading;
}

}  // namespace tenkova
