#include "common/DecimalDigits.h"

#include <charconv>
#include <cmath>

namespace tenkova {

DecimalDigits ToDecimalDigits(double value) {
  DecimalDigits d;
  if (value == 0.0) return d;
  // "d.dddddddddddddde+XXX": the correctly rounded 15-digit form.
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  const char* p = buffer;
  d.digits[0] = *p++;
  ++p;  // the point
  int count = 1;
  while (p < result.ptr && *p != 'e') d.digits[count++] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
  while (count > 1 && d.digits[count - 1] == '0') --count;
  d.count = count;
  d.exponent = exponent;
  return d;
}

}  // namespace tenkova
