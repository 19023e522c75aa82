#pragma once
// The hand-overs between engine stages. Every value that passes from one
// stage to the next is written into a text slot and read back from it; the
// text fixes the rounding of the result, so each hand-over is one function
// here and nothing else formats or reads a slot.

#include <optional>
#include <string>
#include <string_view>

#include "projection/AngleNotation.h"
#include "projection/Slot.h"

namespace tenkova {

class NumberPattern;

// The texts are those of the number patterns ("###", "#0", "00",
// "00.00000", "######.000000") and of the general text form; the patterns
// take their direct paths themselves. The readers take the exact quotient of
// the digits by a power of ten where it is the correctly rounded value, and
// the general reader otherwise. Where a pattern's direct path gives the
// digits of a text, the writer knows the number the text reads as without
// writing it: the slot keeps that number, and its characters are written
// only when asked for.
class SlotText {
 public:
  // fastPaths false: every text through the patterns' reference path
  // (NumberPattern::FormatToReference), written at once, and every reading
  // through the general reader: the reference the direct paths are tested
  // against.
  explicit SlotText(bool fastPaths = true);

  // Decimal degrees as DmsText: sign text ("-" or " "), whole degrees with
  // the degree pattern, minutes with "00", seconds with "00.00000", all from
  // Deg2Dms (so the carry and the text use the same rounding).
  void WriteDms(Slot& slot, double degrees, DegreePattern pattern) const;

  // Plane X or Y (metres) with "######.000000".
  void WritePlane(Slot& slot, double metres) const;

  // An input coordinate (metres) as the 15-significant-digit general text.
  static void WriteGeneral(Slot& slot, double metres);

  // The number a text holds (leading blanks and "-" allowed), if any.
  static std::optional<double> Read(std::string_view text);
  // Read through the general reader alone.
  static std::optional<double> ReadByParser(std::string_view text);
  // A DmsText read back: the packed number through Dms2Deg.
  static std::optional<DmsParts> ReadDms(std::string_view text);

  // The same for a slot: the number its writer noted, else its text read.
  static std::optional<double> ReadSlot(const Slot& slot) { return slot.Reading(); }
  static std::optional<DmsParts> ReadDmsSlot(const Slot& slot) {
    double packed = 0;
    if (!slot.ReadInto(packed)) return std::nullopt;
    return Dms2Deg(packed);
  }

 private:
  bool fast_ = true;
  // The seconds' and plane patterns (AngleNotation.h, Slot.h), kept at hand.
  const NumberPattern* seconds_;
  const NumberPattern* plane_;
};

}  // namespace tenkova
