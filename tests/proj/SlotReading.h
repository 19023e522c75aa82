#pragma once
// Reading the engine's slot texts for the comparisons, independently of the
// engine's own readers.

#include <optional>
#include <string_view>

namespace tenkova::test {

// A DmsText (" 360614.57119", "-0012.34500": sign mark, degrees, two-digit
// minutes, seconds with two integer digits) as decimal degrees.
std::optional<double> DmsTextDegrees(std::string_view text);

// A plane coordinate slot ("11573.375030", "-.500000") in metres.
std::optional<double> SlotMetres(std::string_view text);

}  // namespace tenkova::test
