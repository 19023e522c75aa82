#pragma once
// The number pattern of the X and Y written into a coordinate record, the
// same for the file rewrite and the report of a run.

#include "common/NumberPattern.h"

namespace tenkova {

// "#######0." followed by digits times "0" (4 decimals: "#######0.0000"):
// at least one integer digit, every decimal shown.
NumberPattern OutputPattern(int digits);

}  // namespace tenkova
