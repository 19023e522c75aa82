#pragma once
// The numbers the texts last written into slots read back as, noted by the
// writer, which knows them from the digits it wrote, so that the next stage
// need not read the characters again. A noted number is given only while
// the slot holds exactly the text it was noted with: the number belongs to
// the text, so a slot written since by any other means is read from its
// characters.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tenkova {

class SlotReadings {
 public:
  // The longest text noted; a longer one is always read from its characters.
  static constexpr std::size_t kMaxText = 24;

  // Notes that slot's current text reads as reading.
  void Note(const std::string& slot, double reading);

  // The number noted for exactly this text in this slot, if any.
  std::optional<double> Find(std::string_view slot) const;

 private:
  struct Entry {
    const char* data = nullptr;  // where the slot's characters were
    std::size_t size = 0;
    std::array<char, kMaxText> text{};
    double reading = 0;
  };
  // One entry per place, chosen by the characters' address: an engine's
  // slots lie side by side, so each has an entry of its own; two slots
  // that meet in one entry only cost a reading.
  static std::size_t PlaceOf(const char* data);

  std::array<Entry, 8> entries_{};
};

}  // namespace tenkova
