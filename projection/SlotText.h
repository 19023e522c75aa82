#pragma once
// The hand-overs between engine stages. Every value that passes from one
// stage to the next is written into a text slot and read back from it; the
// text fixes the rounding of the result, so each hand-over is one function
// here and nothing else formats or reads a slot.

#include <optional>
#include <string>
#include <string_view>

#include "common/NumberPattern.h"
#include "projection/AngleNotation.h"
#include "projection/SlotReadings.h"

namespace tenkova {

// The degree piece of a DmsText: "###" shows nothing for 0 degrees, "#0"
// shows "0".
enum class DegreePattern { Hashes, HashZero };

// The texts are those of the number patterns ("###", "#0", "00",
// "00.00000", "######.000000") and of the general text form. For the values
// the stages produce, the writers take a direct path that gives the same
// characters, and fall back on the patterns wherever that could differ (a
// value whose rounding lies within the error bound of a half); the readers
// take the exact quotient of the digits by a power of ten where it is the
// correctly rounded value, and the general reader otherwise.
class SlotText {
 public:
  // fastPaths false: every text through the patterns and the general
  // reader (the reference the direct paths are tested against).
  explicit SlotText(bool fastPaths = true);

  // Decimal degrees as DmsText: sign text ("-" or " "), whole degrees with
  // the degree pattern, minutes with "00", seconds with "00.00000", all from
  // Deg2Dms (so the carry and the text use the same rounding).
  void WriteDms(std::string& slot, double degrees, DegreePattern pattern) const;

  // Plane X or Y (metres) with "######.000000".
  void WritePlane(std::string& slot, double metres) const;

  // An input coordinate (metres) as the 15-significant-digit general text.
  static void WriteGeneral(std::string& slot, double metres);

  // The number a slot holds (leading blanks and "-" allowed), if any.
  static std::optional<double> Read(std::string_view slot);
  // Read through the general reader alone.
  static std::optional<double> ReadByParser(std::string_view slot);

  // A DmsText read back: the packed number through Dms2Deg.
  static std::optional<DmsParts> ReadDms(std::string_view slot);

  // Read and ReadDms for the slots this object writes: a slot still holding
  // the text WriteDms or WritePlane last put there gives the number that
  // text reads as, noted when it was written, without reading it again.
  std::optional<double> ReadBack(std::string_view slot) const;
  std::optional<DmsParts> ReadDmsBack(std::string_view slot) const;

 private:
  NumberPattern hashes_{"###"};
  NumberPattern hashZero_{"#0"};
  NumberPattern minutes_{"00"};
  NumberPattern seconds_{"00.00000"};
  NumberPattern plane_{"######.000000"};
  bool fast_ = true;
  // What the direct paths wrote; filled by the const writers, as a cache.
  mutable SlotReadings readings_;
};

}  // namespace tenkova
