// Stands in for the comparisons with PROJ when the build has no PROJ.

#include <gtest/gtest.h>

TEST(ComparisonWithProj, Skipped) { GTEST_SKIP() << "comparisons with PROJ skipped: " TENKOVA_PROJ_SKIP_REASON; }
