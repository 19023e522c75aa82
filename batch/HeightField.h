#pragma once
// The height field of an A01 record (the sixth field: after the fifth comma,
// up to the sixth comma or the line end), rewritten when a height grid
// corrects the point.

#include <optional>
#include <string>
#include <string_view>

namespace tenkova {

// Where the height text lies in the tail of a record (the fifth comma and
// everything after it, RecordFields::tail): offset and length within tail.
struct HeightSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};
HeightSpan HeightInTail(std::string_view tail);

// H + dH (metres) written with as many decimals as text has ("12.3" stays
// with one, "12" with none, "12." keeps its point), rounded as every number
// of the tool is (half away from zero on 15 significant digits); blanks
// around the number and a leading "+" are kept. None when text holds no
// number (empty, blanks only, letters, an exponent): the caller keeps it.
std::optional<std::string> CorrectedHeightText(std::string_view text, double dH);

}  // namespace tenkova
