#include "projection/SlotReadings.h"

#include <cstdint>
#include <cstring>

namespace tenkova {

namespace {

std::uint64_t Word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// a[0, size) == b[0, size), by words where the text is long enough (the
// slots' texts are 8 to 24 characters); the words overlap, never pass size.
bool SameText(const char* a, const char* b, std::size_t size) {
  if (size < 8) return std::memcmp(a, b, size) == 0;
  const std::size_t last = size - 8;
  if (Word(a) != Word(b) || Word(a + last) != Word(b + last)) return false;
  return size <= 16 || Word(a + 8) == Word(b + 8);
}

}  // namespace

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
  if (e.data != slot.data() || e.size != slot.size() || !SameText(e.text.data(), slot.data(), slot.size())) {
    return std::nullopt;
  }
  return e.reading;
}

}  // namespace tenkova
