// The fast 15-digit decomposition against std::to_chars, on fuzzed doubles:
// the 8 bytes taken as a double as they are, and the same bits placed inside
// the range the fast path serves (1e-8 to 1e15), where every coordinate and
// angle lies. The digits, their count and the exponent must be identical.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/DecimalDigits.h"
#include "fuzz/FuzzCheck.h"

namespace {

void ExpectSame(double value) {
  if (!std::isfinite(value)) return;
  const tenkova::DecimalDigits fast = tenkova::ToDecimalDigits(value);
  const tenkova::DecimalDigits reference = tenkova::ToDecimalDigitsByToChars(value);
  TENKOVA_FUZZ_CHECK(fast.count == reference.count);
  TENKOVA_FUZZ_CHECK(fast.exponent == reference.exponent);
  TENKOVA_FUZZ_CHECK(std::memcmp(fast.digits.data(), reference.digits.data(), static_cast<std::size_t>(fast.count)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, data, sizeof bits);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  ExpectSame(value);

  // Same mantissa, exponent folded into 2^-27 .. 2^50 (about 7e-9 to 1e15).
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  const int exponent = static_cast<int>((bits >> 52) % 78) - 27;
  const double inRange = std::ldexp(1.0 + static_cast<double>(mantissa) / 4503599627370496.0, exponent);
  ExpectSame(inRange);
  ExpectSame(-inRange);
  return 0;
}
