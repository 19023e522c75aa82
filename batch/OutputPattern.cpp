#include <string>

#include "batch/ConversionRequest.h"

namespace tenkova {

std::string OutputPatternFor(int digits) {
  std::string pattern = "#######0.";
  if (digits > 0) pattern.append(static_cast<std::size_t>(digits), '0');
  return pattern;
}

}  // namespace tenkova
