// Stands in for the comparisons with PROJ when the build found no PROJ.

#include <gtest/gtest.h>

TEST(ComparisonWithProj, Skipped) {
  GTEST_SKIP() << "PROJ was not found when the build was configured (pkg-config proj); "
                  "install proj-bin and libproj-dev (scripts/setup does) and configure again";
}
