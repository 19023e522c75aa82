// NumberPattern on a fuzzed pattern and a fuzzed double. The first 8 bytes
// are the value, the rest the pattern. Properties: FormatTo never writes past
// MaxSize() (the buffer is a heap block of exactly that size, so the address
// sanitizer sees any overrun); Format gives the same text, and so does the
// reference path (FormatToReference), whatever the pattern; and for a pattern
// made only of "0", "#" and at most one ".", a finite value reads back within
// half a unit of the last decimal place (or the text holds no digit, and the
// value rounds to zero; or the value is so large that its 15-digit form is
// beyond the range of a double).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool OnlyPlaceholders(std::string_view pattern) {
  int points = 0;
  for (char c : pattern) {
    if (c == '.') ++points;
    else if (c != '0' && c != '#') return false;
  }
  return points <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const std::string_view pattern(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
  const tenkova::NumberPattern formatter(pattern);

  const std::size_t room = formatter.MaxSize();
  std::unique_ptr<char[]> buffer(new char[room]);
  char* end = formatter.FormatTo(buffer.get(), value);
  TENKOVA_FUZZ_CHECK(end >= buffer.get() && static_cast<std::size_t>(end - buffer.get()) <= room);
  const std::string text(buffer.get(), end);
  TENKOVA_FUZZ_CHECK(formatter.Format(value) == text);
  std::unique_ptr<char[]> reference(new char[room]);
  char* referenceEnd = formatter.FormatToReference(reference.get(), value);
  TENKOVA_FUZZ_CHECK(std::string_view(reference.get(), static_cast<std::size_t>(referenceEnd - reference.get())) ==
                     text);

  if (!std::isfinite(value) || !OnlyPlaceholders(pattern)) return 0;
  const double unit = std::pow(10.0, -formatter.Decimals());
  const double slack = unit / 2 + std::fabs(value) * 1e-14;
  const std::optional<double> back = tenkova::ParseNumber(text);
  if (back) {
    TENKOVA_FUZZ_CHECK(std::fabs(*back - value) <= slack);
  } else if (text.find_first_of("0123456789") == std::string::npos) {
    TENKOVA_FUZZ_CHECK(std::fabs(value) <= slack);  // "", "." or "-.": rounds to zero
  } else {
    // Only the largest doubles, whose 15-digit form lies beyond the range.
    TENKOVA_FUZZ_CHECK(std::isinf(std::strtod(text.c_str(), nullptr)));
  }
  return 0;
}
