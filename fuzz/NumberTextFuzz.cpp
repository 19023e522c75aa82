// ParseNumber on arbitrary bytes, checked against the C library's strtod on
// the same text: whatever it accepts is a finite double equal to strtod's
// reading; whatever it refuses is not plain decimal notation, or beyond the
// range of a double. GeneralText of an accepted number reads back within its
// 15 significant digits.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/NumberText.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without its surrounding blanks, when it is an optional sign and
// digits with at most one point and at least one digit; else empty.
std::string PlainDecimal(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string core(text.substr(b, e - b));
  std::size_t i = 0;
  if (i < core.size() && (core[i] == '+' || core[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < core.size(); ++i) {
    if (core[i] >= '0' && core[i] <= '9') digit = true;
    else if (core[i] == '.' && !point) point = true;
    else return {};
  }
  return digit ? core : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<double> value = tenkova::ParseNumber(text);
  const std::string plain = PlainDecimal(text);
  if (plain.empty()) {
    TENKOVA_FUZZ_CHECK(!value);
    return 0;
  }
  const double reference = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(reference)) {
    TENKOVA_FUZZ_CHECK(!value);
    return 0;
  }
  TENKOVA_FUZZ_CHECK(value.has_value());
  TENKOVA_FUZZ_CHECK(*value == reference);

  const std::string general = tenkova::GeneralText(*value);
  const std::optional<double> back = tenkova::ParseNumber(general);
  TENKOVA_FUZZ_CHECK(back.has_value());
  TENKOVA_FUZZ_CHECK(std::fabs(*back - *value) <= std::fabs(*value) * 1e-14);
  return 0;
}
