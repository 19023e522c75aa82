// A parameter-file record line: any bytes are either refused or give a code
// of at most eight digits and two finite values.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "datum/LoadParameterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::int32_t code = -1;
  float dB = 0, dL = 0;
  if (tenkova::ParseParameterRecord(line, code, dB, dL)) {
    if (code < 0 || code > 99999999 || !std::isfinite(dB) || !std::isfinite(dL)) std::abort();
  }
  return 0;
}
