/*
 * Checks the synthetic parameter grid first as records in memory, then through a file that is
 * written and loaded again. The first test reuses one options object and changes it step by step,
 * so each result is compared with the plain grid made at the start from the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <set>

#include "datum/LoadParameterFile.h"
#include "datum/MeshCode.h"
#include "tools/SyntheticGrid.h"

namespace tenkova {
namespace {

TEST(SyntheticGrid, DeterministicFieldOfRealisticSizeWithHolesAndShuffle) {
  SyntheticGridOptions options;
  options.areas = {{35.5, 35.8, 139.5, 139.9}};
  options.seed = 5;
  const auto plain = MakeSyntheticGrid(options);
  // Both edges count: 0.3 degrees at 120 rows per degree gives 36 + 1 rows, 0.4 degrees at 80
  // columns gives 32 + 1.
  EXPECT_EQ(plain.size(), 37u * 33u);
  for (const auto& r : plain) {
    EXPECT_GE(r.dB, 10);
    EXPECT_LE(r.dB, 13);
    EXPECT_LE(r.dL, -8);
    EXPECT_GE(r.dL, -14);
  }
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end(), [](auto& a, auto& b) { return a.code < b.code; }));

  options.holes = 2;
  const auto holed = MakeSyntheticGrid(options);
  EXPECT_LT(holed.size(), plain.size());
  // Two holes of 3 x 3 corners take at most 18 records, and fewer where they overlap.
  EXPECT_GE(holed.size(), plain.size() - 18);
  const auto again = MakeSyntheticGrid(options);
  ASSERT_EQ(again.size(), holed.size());
  for (std::size_t k = 0; k < holed.size(); ++k) EXPECT_EQ(again[k].code, holed[k].code);

  options.holes = 0;
  options.shuffle = true;
  auto shuffled = MakeSyntheticGrid(options);
  EXPECT_FALSE(std::is_sorted(shuffled.begin(), shuffled.end(), [](auto& a, auto& b) { return a.code < b.code; }));
  // Sorting by code again must bring back the plain grid, which shows that the shuffle moves
  // records without changing them.
  std::sort(shuffled.begin(), shuffled.end(), [](auto& a, auto& b) { return a.code < b.code; });
  for (std::size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(shuffled[k].code, plain[k].code);
    EXPECT_EQ(shuffled[k].dB, plain[k].dB);
  }
}

TEST(SyntheticGrid, WrittenFileLoads) {
  SyntheticGridOptions options;
  options.areas = {{35.5, 35.6, 139.5, 139.6}};
  const auto records = MakeSyntheticGrid(options);
  std::random_device random;
  const auto path = std::filesystem::temp_directory_path() /
                    ("tenkova-synthetic-grid-" + std::to_string(random()) + std::to_string(random()) + ".par");
  ASSERT_TRUE(WriteParameterText(path.string(), records, "title"));
  const ParameterFileLoad load = ReadParameterFile(path);
  // Removed before the assertions, so that a failed load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(load.table) << load.message;
  ASSERT_EQ(load.table->RowCount(), static_cast<std::int32_t>(records.size()));
  for (std::int32_t row = 0; row < load.table->RowCount(); ++row) {
    EXPECT_EQ(load.table->MeshCode(row), records[static_cast<std::size_t>(row)].code);
    // Rounding to five decimals costs up to 5e-6, and a float between 8 and 16 up to about 0.5e-6
    // more, which together stay below 6e-6.
    EXPECT_NEAR(load.table->dB(row), records[static_cast<std::size_t>(row)].dB, 6e-6);  // five decimals, then float
  }
}

}  // namespace
}  // namespace tenkova
