// The grid lookup on small tables made for each case: the bilinear values
// are worked out by hand (10, 11, 12 and 14 at x 0.25, y 0.5 give 11.375),
// and the index must find exactly the rows the plain search of the table
// finds, duplicated codes included.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "datum/GridLookup.h"
#include "tests/datum/TestGrid.h"

namespace tenkova {
namespace {

using test::GridRecord;
using test::MakeTable;

TEST(InterpolateBilinear, CornersAndInside) {
  EXPECT_EQ(InterpolateBilinear(10, 11, 12, 14, 0.25, 0.5), 11.375);
  EXPECT_EQ(InterpolateBilinear(10, 11, 12, 14, 0, 0), 10);
  EXPECT_EQ(InterpolateBilinear(10, 11, 12, 14, 1, 0), 11);
  EXPECT_EQ(InterpolateBilinear(10, 11, 12, 14, 0, 1), 12);
  EXPECT_EQ(InterpolateBilinear(10, 11, 12, 14, 1, 1), 14);
}

// One mesh at 35.5N 139.75E: corners sw 53392600, se 53392601, nw 53392610,
// ne 53392611.
std::vector<GridRecord> OneMesh() {
  return {{53392600, 10, -10}, {53392601, 11, -11}, {53392610, 12, -12}, {53392611, 14, -14.25}};
}

TEST(LookupGridShift, InsideOnTheCornerAndOutside) {
  const GridParameterTable table = MakeTable(OneMesh());
  const std::optional<GridShift> corner = LookupGridShift(table, 35.5, 139.75);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->dB, 10);
  EXPECT_EQ(corner->dL, -10);
  // x = 0.25 of 45", y = 0.5 of 30".
  const std::optional<GridShift> inside = LookupGridShift(table, 35.5 + 0.5 / 120, 139.75 + 0.25 / 80);
  ASSERT_TRUE(inside);
  EXPECT_NEAR(inside->dB, 11.375, 1e-9);

  struct Case {
    const char* name;
    double lat, lon;
  } outside[] = {{"north of the domain", 46.000001, 139.75},
                 {"west of the domain", 35.5, 119.999999},
                 {"mesh not in the table", 35.6, 139.75}};
  for (const Case& c : outside) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LookupGridShift(table, c.lat, c.lon), NoGridValue);
  }
}

// "No value" is a value of its own: a correction that happens to equal the
// engine's failure marker is a correction like any other.
TEST(LookupGridShift, NoValueIsNoNumber) {
  const GridParameterTable table = MakeTable(
      {{53392600, -9999, -9999}, {53392601, -9999, -9999}, {53392610, -9999, -9999}, {53392611, -9999, -9999}});
  const std::optional<GridShift> shift = LookupGridShift(table, 35.5, 139.75);
  ASSERT_NE(shift, NoGridValue);
  EXPECT_EQ(shift->dB, -9999);
  EXPECT_EQ(shift->dL, -9999);
}

TEST(LookupGridShift, DomainBoundsAreInclusive) {
  // Meshes at the north-east domain corner 46N 154E.
  const GridParameterTable table =
      MakeTable({{69540000, 1, 2}, {69540001, 1, 2}, {69540010, 1, 2}, {69540011, 1, 2}});
  const std::optional<GridShift> corner = LookupGridShift(table, 46, 154);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->dB, 1);
}

TEST(LookupGridShift, AnyMissingCornerGivesNoValue) {
  for (std::size_t missing = 0; missing < 4; ++missing) {
    SCOPED_TRACE(missing);
    std::vector<GridRecord> records = OneMesh();
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(missing));
    const GridParameterTable table = MakeTable(records);
    EXPECT_EQ(LookupGridShift(table, 35.5 + 0.1 / 120, 139.75 + 0.1 / 80), NoGridValue);
  }
  EXPECT_EQ(LookupGridShift(MakeTable({}), 35.5, 139.75), NoGridValue);
}

// The search order written out plainly: the row the table's index must give.
std::int32_t LinearSearch(const GridParameterTable& t, std::int32_t code, std::int32_t from) {
  for (std::int32_t row = from; row < t.RowCount(); ++row)
    if (t.MeshCode(row) == code) return row;
  for (std::int32_t row = 0; row < from && row < t.RowCount(); ++row)
    if (t.MeshCode(row) == code) return row;
  return -1;
}

TEST(GridParameterTable, IndexFindsTheRowsOfTheLinearSearch) {
  // Mesh codes of two first-order meshes, and codes that are not laid out
  // as meshes (second-order digits 8 and 9, fewer digits, the largest).
  std::vector<std::int32_t> codes;
  for (int k = 0; k < 40; ++k) codes.push_back(53390000 + k * 7);
  for (int k = 0; k < 10; ++k) codes.push_back(64410077 + k * 10);
  for (const std::int32_t c : {53398000, 53390980, 53399999, 1234, 0, 99999999, 10499999}) codes.push_back(c);
  std::vector<std::int32_t> absent = {53390001, 53380000, 64410000, 53398001, 1235, 12345678};
  std::mt19937 random(20261220);
  for (int round = 0; round < 20; ++round) {
    // Few distinct codes, many duplicates, any order.
    const int distinct = std::min(1 + round * 3, static_cast<int>(codes.size()) - 1);
    const int rows = round == 0 ? 0 : 5 + round * 17;
    std::shuffle(codes.begin(), codes.end(), random);
    std::vector<GridRecord> records;
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    for (int i = 0; i < rows; ++i) records.push_back({codes[static_cast<std::size_t>(pick(random))], 0, 0});
    const GridParameterTable table = MakeTable(records);
    std::vector<std::int32_t> asked(codes.begin(), codes.begin() + distinct + 1);
    asked.insert(asked.end(), absent.begin(), absent.end());
    for (const std::int32_t c : asked) {
      for (std::int32_t from = 0; from <= table.RowCount(); ++from) {
        ASSERT_EQ(table.FindRow(c, from), LinearSearch(table, c, from))
            << "round " << round << " code " << c << " from " << from;
      }
    }
  }
}

// A mesh listed twice with different values: the south-west corner takes
// the first occurrence, each further corner the first at or after the
// previous corner's row, else (wrapping around) the first from row 0.
TEST(LookupGridShift, DuplicatedCodesFollowTheSearchOrder) {
  const GridParameterTable table = MakeTable({
      {53392601, 21, 0},  // row 0: se, before sw
      {53392600, 10, 0},  // row 1: sw
      {53392610, 12, 0},  // row 2: nw, first copy
      {53392600, 99, 0},  // row 3: sw again, never used
      {53392601, 11, 0},  // row 4: se, the first at or after row 1
      {53392611, 14, 0},  // row 5: ne, found by wrapping around from row 6
      {53392610, 32, 0},  // row 6: nw, the first at or after row 4
  });
  const double lat = 35.5 + 0.5 / 120;
  const double lon = 139.75 + 0.5 / 80;
  const MeshPosition m = LatLon2MeshCode(lat, lon);
  const std::optional<GridShift> shift = LookupGridShift(table, lat, lon);
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->dB, InterpolateBilinear(10, 11, 32, 14, m.LonFraction, m.LatFraction));
}

// A patch of meshes around the corner of four first-order meshes (36 N,
// 140 E), with holes and duplicated codes (some copies before the first,
// some after), values drawn at random.
std::vector<GridRecord> Patch(std::mt19937& random) {
  constexpr int kRow = 36 * kMeshRowsPerDegree;
  constexpr int kColumn = 140 * kMeshColumnsPerDegree;
  std::uniform_real_distribution<double> value(-20, 20);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<GridRecord> records;
  std::vector<GridRecord> copies;
  for (int row = kRow - 12; row <= kRow + 12; ++row) {
    for (int column = kColumn - 12; column <= kColumn + 12; ++column) {
      const std::int32_t code = MeshCodeOfCorner({row, column});
      const int draw = percent(random);
      if (draw < 10) continue;  // a hole
      records.push_back({code, value(random), value(random)});
      if (draw < 16) copies.push_back({code, value(random), value(random)});
    }
  }
  // Half the copies ahead of the rows, half after them.
  records.insert(records.begin(), copies.begin(), copies.begin() + static_cast<std::ptrdiff_t>(copies.size() / 2));
  records.insert(records.end(), copies.begin() + static_cast<std::ptrdiff_t>(copies.size() / 2), copies.end());
  return records;
}

// The lookup through the values by mesh gives the table's lookup to the
// last bit: values, holes, duplicated codes (the search order), corners in
// other first-order meshes, points on corners and edges; with a table other
// than its own, that table's lookup.
TEST(LookupGridShift, ValueBlocksGiveTheTablesLookupToTheBit) {
  std::mt19937 random(19);
  const GridParameterTable first = MakeTable(Patch(random));
  const GridParameterTable second = MakeTable(Patch(random));
  std::uniform_real_distribution<double> lat(36 - 11.5 / 120, 36 + 11.5 / 120);
  std::uniform_real_distribution<double> lon(140 - 11.5 / 80, 140 + 11.5 / 80);
  std::uniform_int_distribution<int> step(-11, 11);
  const GridValueBlocks firstBlocks(first);
  const GridValueBlocks secondBlocks(second);
  int values = 0;
  int none = 0;
  const std::pair<const GridParameterTable*, const GridValueBlocks*> uses[] = {
      {&first, &firstBlocks}, {&second, &secondBlocks}, {&second, &firstBlocks}, {&first, &firstBlocks}};
  for (const auto& [table, blocks] : uses) {
    for (int k = 0; k < 20000; ++k) {
      double la = lat(random);
      double lo = lon(random);
      if (k % 4 == 1) la = 36 + step(random) / 120.0;  // on a mesh edge
      if (k % 4 == 2) lo = 140 + step(random) / 80.0;
      const std::optional<GridShift> plain = LookupGridShift(*table, la, lo);
      const std::optional<GridShift> fast = LookupGridShift(*table, *blocks, la, lo);
      ASSERT_EQ(fast.has_value(), plain.has_value()) << la << " " << lo;
      if (!plain) {
        ++none;
        continue;
      }
      ++values;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast->dB), std::bit_cast<std::uint64_t>(plain->dB)) << la << " " << lo;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast->dL), std::bit_cast<std::uint64_t>(plain->dL)) << la << " " << lo;
    }
  }
  // Both kinds of answer occur often.
  EXPECT_GT(values, 10000);
  EXPECT_GT(none, 10000);
  // Outside the territory and outside every mesh of the table.
  EXPECT_EQ(LookupGridShift(first, firstBlocks, 47, 140), NoGridValue);
  EXPECT_EQ(LookupGridShift(first, firstBlocks, 35, 135), NoGridValue);
}

bool SameBits(const std::optional<GridShift>& a, const std::optional<GridShift>& b) {
  if (!a || !b) return !a && !b;
  return std::bit_cast<std::uint64_t>(a->dB) == std::bit_cast<std::uint64_t>(b->dB) &&
         std::bit_cast<std::uint64_t>(a->dL) == std::bit_cast<std::uint64_t>(b->dL);
}

// The values by mesh mark a mesh without a row, and one whose value only the
// table's search decides, with NaNs in dB. A table's own NaN values (which
// no parameter file gives, but a table can hold), whatever their bits,
// those of the marks included, still give the table's answer.
TEST(LookupGridShift, ValueBlocksTellMarksFromNotANumberValues) {
  const float noRowMark = std::bit_cast<float>(std::uint32_t{0x7FC00001});
  const float searchMark = std::bit_cast<float>(std::uint32_t{0x7FC00002});
  const float quiet = std::nanf("");
  for (const float odd : {noRowMark, searchMark, quiet}) {
    SCOPED_TRACE(std::bit_cast<std::uint32_t>(odd));
    // Four meshes around 35.5 N, 139.75 E; the south-west one holds odd.
    GridParameterTable table(4);
    table.Append(53392600, odd, 1.5f);
    table.Append(53392601, 11, 2.5f);
    table.Append(53392610, 12, 3.5f);
    table.Append(53392611, 14, 4.5f);
    table.BuildIndex();
    ASSERT_EQ(std::bit_cast<std::uint32_t>(table.dB(0)), std::bit_cast<std::uint32_t>(odd));
    const GridValueBlocks blocks(table);
    const double lat = 35.5 + 0.5 / 120;
    const double lon = 139.75 + 0.25 / 80;
    const std::optional<GridShift> plain = LookupGridShift(table, lat, lon);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(std::isnan(plain->dB));
    EXPECT_TRUE(SameBits(LookupGridShift(table, blocks, lat, lon), plain));
    // A mesh next to it without a row: no value either way.
    EXPECT_EQ(LookupGridShift(table, blocks, lat + 1.0 / 120, lon), NoGridValue);
  }
}

// Threads sharing the values by mesh, each reaching the meshes in its own
// order (the first to reach one makes its copy), all get the table's values.
TEST(LookupGridShift, ValueBlocksSharedByThreads) {
  std::mt19937 random(23);
  const GridParameterTable table = MakeTable(Patch(random));
  const GridValueBlocks blocks(table);
  std::vector<std::thread> threads;
  std::vector<int> differing(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 own(static_cast<unsigned>(t));
      std::uniform_real_distribution<double> lat(36 - 11.5 / 120, 36 + 11.5 / 120);
      std::uniform_real_distribution<double> lon(140 - 11.5 / 80, 140 + 11.5 / 80);
      for (int k = 0; k < 5000; ++k) {
        const double la = lat(own);
        const double lo = lon(own);
        if (!SameBits(LookupGridShift(table, blocks, la, lo), LookupGridShift(table, la, lo))) ++differing[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differing, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tenkova
