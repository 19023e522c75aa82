/*
 * Builds the coordinate number pattern; zero or negative digits leave "#######0." without
 * decimals.
 */
#include "batch/OutputPattern.h"

#include <string>

namespace tenkova {

NumberPattern OutputPattern(int digits) {
  std::string pattern = "#######0.";
  if (digits > 0) pattern.append(static_cast<std::size_t>(digits), '0');
  return NumberPattern(pattern);
}

}  // namespace tenkova
