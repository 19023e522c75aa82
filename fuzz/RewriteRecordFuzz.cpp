// RewriteRecord on arbitrary bytes. The first byte picks the point
// conversion (well-behaved, failing or giving non-finite values) and the
// number of decimals; the rest is the line.
//
// Properties: a line that is no record, or cannot be taken apart, or whose X
// or Y is not a number, or whose X and Y are both the failure result -9999,
// or whose conversion is not finite, comes back byte for byte (an A01 record
// among them counted as unchanged); the conversion
// is called only with the numbers the X and Y texts hold; a rewritten record
// keeps its head and tail exactly, and between them holds two finite numbers
// within half a unit of the last decimal of the converted values, never a
// "NaN" or "Inf"; and rewriting through the identity is stable (a second
// pass changes nothing).

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "batch/ConversionRequest.h"
#include "batch/OutputPattern.h"
#include "batch/RecordRewrite.h"
#include "common/NumberPattern.h"
#include "common/NumberText.h"
#include "fuzz/FuzzCheck.h"

namespace {

using tenkova::ConversionMethod;
using tenkova::ConvertedPoint;

ConvertedPoint Convert(int mode, double x, double y) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  switch (mode) {
    case 0: return {x, y, ConversionMethod::Grid};
    case 1: return {x + 0.5, y - 0.25, ConversionMethod::Fallback};
    case 2: return {nan, y, ConversionMethod::Grid};
    case 3: return {x, -inf, ConversionMethod::Grid};
    case 4: return {tenkova::kFailedCoordinate, tenkova::kFailedCoordinate, ConversionMethod::Failed};
    case 5: return {x * 1e300, y * 1e300, ConversionMethod::Grid};  // may overflow to infinity
    case 6: return {-0.0, y * 1e-300, ConversionMethod::Grid};
    default: return {x * 1e10, -y, ConversionMethod::Grid};
  }
}

bool Near(std::string_view text, double value, int decimals) {
  const std::optional<double> read = tenkova::ParseNumber(text);
  if (!read || !std::isfinite(*read)) return false;
  const double slack = std::pow(10.0, -decimals) / 2 + std::fabs(value) * 1e-14;
  return std::fabs(*read - value) <= slack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 8;
  const int digits = 2 + (data[0] / 8) % 5;
  const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
  const tenkova::NumberPattern pattern = tenkova::OutputPattern(digits);

  bool called = false;
  ConvertedPoint given;
  const tenkova::PointConversion conversion = [&](double x, double y) {
    called = true;
    given = Convert(mode, x, y);
    return given;
  };

  std::string out = "prefix";  // the rewrite appends
  const tenkova::RecordRewrite result = tenkova::RewriteRecord(line, pattern, conversion, out);
  TENKOVA_FUZZ_CHECK(out.compare(0, 6, "prefix") == 0);
  const std::string_view written = std::string_view(out).substr(6);

  // Every A01 record is accounted for: one that cannot be taken apart is
  // an unchanged record, not a line that is no record.
  tenkova::RecordFields fields;
  const bool split = tenkova::SplitRecord(line, fields);
  TENKOVA_FUZZ_CHECK(result.isRecord == tenkova::IsA01Record(line));
  TENKOVA_FUZZ_CHECK(result.split == split);
  if (!split) {
    TENKOVA_FUZZ_CHECK(!called);
    TENKOVA_FUZZ_CHECK(written == line);
    TENKOVA_FUZZ_CHECK(!result.isRecord || result.outcome == tenkova::RecordOutcome::Unchanged);
    return 0;
  }
  const std::optional<double> x = tenkova::ParseNumber(fields.xText);
  const std::optional<double> y = tenkova::ParseNumber(fields.yText);
  // The failure result of an earlier run is never converted as a point.
  const bool marker = x && y && *x == tenkova::kFailureMarker && *y == tenkova::kFailureMarker;
  TENKOVA_FUZZ_CHECK(result.alreadyFailed == marker);
  TENKOVA_FUZZ_CHECK(called == (x && y && !marker));
  if (!called || !std::isfinite(given.x) || !std::isfinite(given.y)) {
    TENKOVA_FUZZ_CHECK(result.outcome == tenkova::RecordOutcome::Unchanged);
    TENKOVA_FUZZ_CHECK(written == line);
    return 0;
  }
  TENKOVA_FUZZ_CHECK(result.outcome != tenkova::RecordOutcome::Unchanged);

  // head, X', ",", Y', tail
  TENKOVA_FUZZ_CHECK(written.size() >= fields.head.size() + fields.tail.size() + 3);
  TENKOVA_FUZZ_CHECK(written.substr(0, fields.head.size()) == fields.head);
  TENKOVA_FUZZ_CHECK(written.substr(written.size() - fields.tail.size()) == fields.tail);
  const std::string_view numbers =
      written.substr(fields.head.size(), written.size() - fields.head.size() - fields.tail.size());
  const std::size_t comma = numbers.find(',');
  TENKOVA_FUZZ_CHECK(comma != std::string_view::npos && numbers.find(',', comma + 1) == std::string_view::npos);
  TENKOVA_FUZZ_CHECK(Near(numbers.substr(0, comma), given.x, digits));
  TENKOVA_FUZZ_CHECK(Near(numbers.substr(comma + 1), given.y, digits));

  if (mode == 0) {
    std::string again;
    tenkova::RewriteRecord(written, pattern, conversion, again);
    TENKOVA_FUZZ_CHECK(again == written);
  }
  return 0;
}
