#pragma once
// Number patterns: the one formatter through which every number becomes text.
//
//   "0"  a digit always shown (leading or trailing zeros supplied)
//   "#"  a digit shown only when significant
//   "."  the decimal point; it stays when no decimal digit follows ("00.###"
//        shows 30 as "30.")
//   any other character (度, 分, 秒, ...) is copied: those before the first
//   digit or point come first, all others follow the number.
//
// The value is rounded to the pattern's number of decimals, halves away from
// zero, on its decimal form of 15 significant digits (not on its binary
// value). All integer digits are shown, however many the pattern has; there is
// no grouping; a negative value gets a leading "-" unless it rounds to zero.
// A pattern whose integer part has no "0" ("#.", "###", "######.000000")
// shows nothing before the point for a value below 1.
// A non-finite value is written "NaN", "Inf" or "-Inf", which no reader of
// the project takes as a number.

#include <cstddef>
#include <string>
#include <string_view>

namespace tenkova {

class NumberPattern {
 public:
  explicit NumberPattern(std::string_view pattern);

  // Writes the formatted value at out and returns the end. out must have room
  // for MaxSize() characters.
  char* FormatTo(char* out, double value) const;
  void AppendTo(std::string& out, double value) const;
  std::string Format(double value) const;

  // Room for the largest double's 309 integer digits, or for the pattern's
  // own leading zeros when it asks for more, plus sign, point and decimals.
  std::size_t MaxSize() const {
    return 340 + static_cast<std::size_t>(minIntegerDigits_) + prefix_.size() + suffix_.size() +
           static_cast<std::size_t>(decimals_);
  }
  int Decimals() const { return decimals_; }

 private:
  std::string prefix_;
  std::string suffix_;
  int minIntegerDigits_ = 0;
  bool hasPoint_ = false;
  int decimals_ = 0;
  int minDecimals_ = 0;
};

// One-off formatting; prefer a NumberPattern kept for repeated use.
std::string FormatNumber(double value, std::string_view pattern);

}  // namespace tenkova
