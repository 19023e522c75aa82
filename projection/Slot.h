#pragma once
// One of the engine's text slots: the text a stage hands on to the next, and
// the number that text reads as.
//
// The writers of SlotText that know the number without the characters (their
// direct paths) note it and leave the characters to be written when the text
// is asked for: the next stage needs only the number, and the text comes out
// the same whenever it is written, from the same parts by the same code. A
// text put in any other way is read from its characters. Text() of a const
// slot may write those characters: a slot belongs to one thread, as the
// engine holding it does.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "projection/AngleNotation.h"

namespace tenkova {

class NumberPattern;

class Slot {
 public:
  Slot() = default;
  // A slot is its text: any text converts to one, read from its characters.
  Slot(std::string_view text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  Slot(const std::string& text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  Slot(const char* text) : text_(text) {}  // NOLINT(google-explicit-constructor)

  // The text, written first if it is still to be written.
  const std::string& Text() const {
    if (pending_ != Pending::None) WritePending();
    return text_;
  }
  operator std::string_view() const { return Text(); }  // NOLINT(google-explicit-constructor)
  bool empty() const { return pending_ == Pending::None && text_.empty(); }

  // The number the text reads as (blanks around it and a sign allowed);
  // nothing when the text is not a number.
  std::optional<double> Reading() const {
    if (known_) return reading_;
    return ReadText();
  }
  // The same into value (left as it was when the text is not a number):
  // the number stays in a register where an optional would go through
  // memory on every read.
  bool ReadInto(double& value) const {
    if (known_) {
      value = reading_;
      return true;
    }
    return ReadTextInto(value);
  }

  // For SlotText's direct paths, which have checked that they write these
  // parts: the DmsText of parts, metres as "######.000000", or metres as
  // the general text, reading as reading.
  void SetDms(const DegParts& parts, DegreePattern pattern, double reading);
  void SetPlane(double metres, double reading);
  void SetGeneral(double metres, double reading);

  friend bool operator==(const Slot& a, const Slot& b) { return a.Text() == b.Text(); }

 private:
  enum class Pending : unsigned char { None, Dms, Plane, General };
  void WritePending() const;
  std::optional<double> ReadText() const;
  bool ReadTextInto(double& value) const;

  mutable std::string text_;
  mutable Pending pending_ = Pending::None;
  DegParts parts_{};
  DegreePattern pattern_ = DegreePattern::Hashes;
  double metres_ = 0;
  bool known_ = false;  // reading_ is the text's number
  double reading_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Slot& slot);

// The texts of the slots. Each writer writes at out, which has room for
// kSlotTextRoom chars, and returns the end; with reference, every number
// goes through its pattern's reference path alone (the text is the same).
// Slot writes its pending text with them, SlotText its other texts.
inline constexpr std::size_t kSlotTextRoom = 1536;  // a sign and three pattern texts of at most 347 chars
// A DmsText: the sign text ("-" or " "), then the pieces with their
// patterns (AngleNotation.h).
char* WriteDmsText(char* out, const DegParts& parts, DegreePattern pattern, bool reference = false);
// Plane X or Y (metres) with "######.000000": six decimals, micrometres,
// nothing before the point below one metre.
const NumberPattern& PlanePattern();
char* WritePlaneText(char* out, double metres, bool reference = false);
// An input coordinate (metres) as the 15-significant-digit general text.
char* WriteGeneralText(char* out, double metres);

}  // namespace tenkova
