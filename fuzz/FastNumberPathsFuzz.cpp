// The exact fast paths of the hot loop against the general forms they stand
// in for: ReadPlainNumber must read every text exactly as ParseNumber does
// (same value, same sign of zero, same refusals), and WriteFixedDecimals,
// when it writes at all, must write what the reference path of the number
// pattern of the same shape writes.
//
// Input: one byte choosing the pattern shape, eight bytes of a double, the
// rest a text for the reader.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/FixedDecimals.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "fuzz/FuzzCheck.h"

namespace {

struct Shape {
  const char* pattern;
  int decimals;
  int minIntegerDigits;
};

// The shapes the engine and the command line write.
constexpr Shape kShapes[] = {
    {"######.000000", 6, 0}, {"0.000000", 6, 1}, {"00.00000", 5, 2},
    {"#######0.0000", 4, 1}, {"#######0.00", 2, 1}, {"#######0.000000", 6, 1},
};

void CheckWriter(const Shape& shape, double value) {
  char fast[400];
  char* end = fast;
  if (!tenkova::WriteFixedDecimals(end, value, shape.decimals, shape.minIntegerDigits)) return;
  const std::string expected = tenkova::NumberPattern(shape.pattern).FormatReference(value);
  TENKOVA_FUZZ_CHECK(std::string_view(fast, static_cast<std::size_t>(end - fast)) == expected);
}

void CheckReader(std::string_view text) {
  const std::optional<double> fast = tenkova::ReadPlainNumber(text);
  const std::optional<double> general = tenkova::ParseNumber(text);
  TENKOVA_FUZZ_CHECK(fast.has_value() == general.has_value());
  if (fast && general) {
    TENKOVA_FUZZ_CHECK(*fast == *general);
    TENKOVA_FUZZ_CHECK(std::signbit(*fast) == std::signbit(*general));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const Shape& shape = kShapes[data[0] % (sizeof kShapes / sizeof kShapes[0])];
  double value = 0;
  std::memcpy(&value, data + 1, sizeof value);
  CheckWriter(shape, value);
  // Values of a plausible size too, where the fast writer does its work.
  CheckWriter(shape, std::fmod(value, 1e7));
  const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);
  CheckReader(text);
  // The text the writer gave, read back, is a typical slot text.
  char written[400];
  char* end = written;
  if (std::isfinite(value) && tenkova::WriteFixedDecimals(end, std::fmod(value, 1e7), shape.decimals, shape.minIntegerDigits)) {
    CheckReader(std::string_view(written, static_cast<std::size_t>(end - written)));
  }
  return 0;
}
