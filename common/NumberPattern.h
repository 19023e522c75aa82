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
//
// How a number becomes text has this one answer. A pattern of fixed
// decimals, every one of them shown ("0.000000", "######.000000",
// "#######0.0000", "00.00000", and whole-number patterns such as "00" or
// "###"), is recognised when it is made: it writes most values by the
// direct path of FixedDecimals.h, which gives the same characters, and
// leaves to the reference path (the 15-digit form rounded digit by digit)
// only the values whose rounding could come out otherwise. FormatToReference
// is that reference path alone, for the tests and fuzzers that check the
// direct one against it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FixedDecimals.h"

namespace tenkova {

class NumberPattern {
 public:
  explicit NumberPattern(std::string_view pattern);

  // Writes the formatted value at out and returns the end. out must have room
  // for MaxSize() characters.
  char* FormatTo(char* out, double value) const {
    // The usual case written here, so that it costs no call of its own: a
    // pattern of fixed decimals and a point, nothing around the number.
    if (plainDirect_) {
      char* p = out;
      if (WriteFixedDecimals(p, value, decimals_, minIntegerDigits_)) return p;
    }
    return FormatToOther(out, value);
  }
  void AppendTo(std::string& out, double value) const;
  std::string Format(double value) const;

  // The same texts by the reference path alone.
  char* FormatToReference(char* out, double value) const;
  std::string FormatReference(double value) const;

  // Room for the largest double's 309 integer digits, or for the pattern's
  // own leading zeros when it asks for more, plus sign, point and decimals.
  std::size_t MaxSize() const {
    return 340 + static_cast<std::size_t>(minIntegerDigits_) + prefix_.size() + suffix_.size() +
           static_cast<std::size_t>(decimals_);
  }
  int Decimals() const { return decimals_; }

  // True for a pattern of fixed decimals (above), which has a direct path.
  bool HasDirectPath() const { return direct_; }

  // For a pattern with a direct path and a value it takes: n, the whole
  // number |value| * 10^Decimals() rounds to, so that the text shows
  // n / 10^Decimals() ("-" before it unless n is 0). False where the direct
  // path declines the value, or the pattern has none.
  bool DirectDigits(double value, std::uint64_t& n) const { return direct_ && RoundFixedDecimals(value, decimals_, n); }

 private:
  char* FormatToOther(char* out, double value) const;

  std::string prefix_;
  std::string suffix_;
  int minIntegerDigits_ = 0;
  bool hasPoint_ = false;
  int decimals_ = 0;
  int minDecimals_ = 0;
  bool direct_ = false;
  bool plainDirect_ = false;  // direct_, with a point, and no characters around the number
};

// One-off formatting; prefer a NumberPattern kept for repeated use.
std::string FormatNumber(double value, std::string_view pattern);

}  // namespace tenkova
