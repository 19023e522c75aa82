// The converter of parameter files to NTv2, read back byte by byte: the
// layout PROJ expects (south to north, east to west, longitude positive
// west) and the refusals of bad files.

#include "tools/ParToNtv2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

using test::ScratchFolder;

const std::filesystem::path kSmallGrid = std::filesystem::path(TENKOVA_FIXTURES) / "proj" / "small.par";


std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

double DoubleAt(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[at + static_cast<std::size_t>(i)];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float FloatAt(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[at + static_cast<std::size_t>(i)];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string NameAt(const std::vector<unsigned char>& bytes, std::size_t record) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(16 * record),
                     bytes.begin() + static_cast<std::ptrdiff_t>(16 * record + 8));
}

// Records 0-10 are the overview header, 11-21 the subgrid header, then the
// nodes from record 22 on.
constexpr std::size_t kFirstNode = 22;

TEST(ParToNtv2, WritesSouthToNorthEastToWestWithLongitudePositiveWest) {
  ScratchFolder temp;
  LatticeResult read = ReadMeshLattice(kSmallGrid);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.lattice.records, 16);
  EXPECT_EQ(read.lattice.duplicates, 1);
  std::string message;
  ASSERT_TRUE(WriteNtv2(read.lattice, temp / "small.gsb", message)) << message;
  const std::vector<unsigned char> bytes = ReadBytes(temp / "small.gsb");
  ASSERT_EQ(bytes.size(), 16u * (kFirstNode + 16 + 1));

  // The subgrid spans 35.5 to 35.525 N, 139.75 to 139.7875 E, in seconds.
  const struct {
    std::size_t record;
    const char* name;
    double value;
  } header[] = {
      {15, "S_LAT   ", 35.5 * 3600}, {16, "N_LAT   ", 35.525 * 3600},   {17, "E_LONG  ", -139.7875 * 3600},
      {18, "W_LONG  ", -139.75 * 3600}, {19, "LAT_INC ", 30}, {20, "LONG_INC", 45},
  };
  for (const auto& h : header) {
    EXPECT_EQ(NameAt(bytes, h.record), h.name);
    EXPECT_DOUBLE_EQ(DoubleAt(bytes, 16 * h.record + 8), h.value) << h.name;
  }
  EXPECT_EQ(NameAt(bytes, 21), "GS_COUNT");
  EXPECT_EQ(bytes[16 * 21 + 8], 16);
  EXPECT_EQ(NameAt(bytes, kFirstNode + 16), "END     ");

  // Node k of row j lies k steps west of the east edge: mesh 5339-26-(j)(3-k).
  // dB as written; the longitude shift negated; the first of two records of
  // one code; NaN for the missing mesh 5339-26-33.
  const struct {
    int row, fromEast;
    float dB, westShift;
  } nodes[] = {
      {0, 3, 10.00f, 11.00f}, {0, 0, 10.03f, 11.30f}, {1, 1, 10.12f, 11.21f}, {2, 2, 10.21f, 11.12f},
      {3, 1, 10.32f, 11.23f}, {3, 3, 10.30f, 11.03f},
  };
  for (const auto& n : nodes) {
    const std::size_t at = 16 * (kFirstNode + static_cast<std::size_t>(4 * n.row + n.fromEast));
    EXPECT_EQ(FloatAt(bytes, at), n.dB) << n.row << "," << n.fromEast;
    EXPECT_EQ(FloatAt(bytes, at + 4), n.westShift) << n.row << "," << n.fromEast;
  }
  const std::size_t hole = 16 * (kFirstNode + 4 * 3 + 0);
  EXPECT_TRUE(std::isnan(FloatAt(bytes, hole)));
  EXPECT_TRUE(std::isnan(FloatAt(bytes, hole + 4)));
}

TEST(ParToNtv2, RefusesBadFilesNamingFileAndLine) {
  ScratchFolder temp;
  const struct {
    const char* name;
    const char* text;
    const char* expected;  // part of the message
  } cases[] = {
      {"two-fields.par", "h1\nh2\n53392600 10.0 -11.0\n53392601 10.0\n", "two-fields.par, line 4"},
      {"four-fields.par", "h1\nh2\n53392600 10.0 -11.0 7\n", "four-fields.par, line 3"},
      {"not-a-number.par", "h1\nh2\n53392600 1O.0 -11.0\n", "not-a-number.par, line 3"},
      {"second-order-8.par", "h1\nh2\n53398000 10.0 -11.0\n", "second-order-8.par, line 3"},
      {"nine-digits.par", "h1\nh2\n533926001 10.0 -11.0\n", "nine-digits.par, line 3"},
      {"headers-only.par", "53392600 10.0 -11.0\n53392601 10.0 -11.0\n\n", "no record"},
  };
  for (const auto& c : cases) {
    WriteText(temp / c.name, c.text);
    LatticeResult read = ReadMeshLattice(temp / c.name);
    EXPECT_FALSE(read.ok) << c.name;
    EXPECT_NE(read.message.find(c.expected), std::string::npos) << read.message;
  }
  LatticeResult missing = ReadMeshLattice(temp / "missing.par");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("missing.par"), std::string::npos) << missing.message;
}

TEST(ParToNtv2, LeavesOutMeshesBeyondTheLookupDomain) {
  ScratchFolder temp;
  // 5339-26-00 and its east neighbour; 46 N 154 E and the corner north-east
  // of it, which a point at 46 N 154 E needs; then the meshes of 19.99 N,
  // 46.02 N (at 139.75 E), 119.99 E and 154.03 E (at 35.5 N), which no
  // lookup reaches.
  WriteText(temp / "domain.par",
            "h1\nh2\n53392600 10 -11\n53392601 10 -11\n69540000 1 -1\n69540011 1 -1\n"
            "29397680 1 -1\n69390620 1 -1\n53192709 1 -1\n53542002 1 -1\n");
  LatticeResult read = ReadMeshLattice(temp / "domain.par");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.lattice.records, 8);
  EXPECT_EQ(read.lattice.outside, 4);
  // 35.5 to 46.008333 N, 139.75 to 154.0125 E.
  EXPECT_EQ(read.lattice.southRow, 35 * 120 + 60);
  EXPECT_EQ(read.lattice.rows, 46 * 120 + 1 - (35 * 120 + 60) + 1);
  EXPECT_EQ(read.lattice.westColumn, 139 * 80 + 60);
  EXPECT_EQ(read.lattice.columns, 154 * 80 + 1 - (139 * 80 + 60) + 1);

  WriteText(temp / "all-outside.par", "h1\nh2\n29197777 1 -1\n");
  LatticeResult none = ReadMeshLattice(temp / "all-outside.par");
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.message.find("no record inside"), std::string::npos) << none.message;
}

TEST(ParToNtv2, ReadsAndWritesJapaneseFileNames) {
  ScratchFolder temp;
  const std::filesystem::path par = temp / std::filesystem::path(u8"変換パラメータ.par");
  const std::filesystem::path gsb = temp / std::filesystem::path(u8"変換グリッド.gsb");
  std::filesystem::copy_file(kSmallGrid, par);
  LatticeResult read = ReadMeshLattice(par);
  ASSERT_TRUE(read.ok) << read.message;
  std::string message;
  ASSERT_TRUE(WriteNtv2(read.lattice, gsb, message)) << message;
  EXPECT_EQ(std::filesystem::file_size(gsb), 16u * (kFirstNode + 16 + 1));
}

// A correction grid file: header lines up to the first record, two or three
// values; the NTv2 file names the datums JGD2000 and JGD2011 on GRS-80; a
// height grid has nothing for NTv2.
TEST(ParToNtv2, LearnsCorrectionGridFiles) {
  ScratchFolder temp;
  std::string header;
  for (int i = 0; i < 16; ++i) header += "header " + std::to_string(i) + "\r\n";
  WriteText(temp / "quake.par", header + "53392600,0.1,-0.2,0.5\r\n53392601 0.2 -0.3 0.75\r\n");
  LatticeResult read = ReadMeshLattice(temp / "quake.par", ParLayout::Correction);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.lattice.valuesPerRecord, 3);
  ASSERT_EQ(read.lattice.columns, 2);
  EXPECT_EQ(read.lattice.dB[1], 0.2f);
  EXPECT_EQ(read.lattice.dL[1], -0.3f);
  ASSERT_EQ(read.lattice.dH.size(), 2u);
  EXPECT_EQ(read.lattice.dH[0], 0.5f);
  std::string message;
  ASSERT_TRUE(WriteNtv2(read.lattice, temp / "quake.gsb", message)) << message;
  const std::vector<unsigned char> bytes = ReadBytes(temp / "quake.gsb");
  EXPECT_EQ(NameAt(bytes, 5), "SYSTEM_F");
  EXPECT_EQ(std::string(bytes.begin() + 5 * 16 + 8, bytes.begin() + 5 * 16 + 16), "JGD2000 ");
  EXPECT_EQ(std::string(bytes.begin() + 6 * 16 + 8, bytes.begin() + 6 * 16 + 16), "JGD2011 ");
  EXPECT_EQ(NameAt(bytes, 7), "MAJOR_F ");
  EXPECT_DOUBLE_EQ(DoubleAt(bytes, 16 * 7 + 8), 6378137);
  EXPECT_EQ(FloatAt(bytes, 16 * kFirstNode), 0.2f);  // east node first
  EXPECT_EQ(FloatAt(bytes, 16 * kFirstNode + 4), 0.3f);  // positive west

  WriteText(temp / "heights.par", "h\n53392600 0.5\n53392601 0.25\n");
  read = ReadMeshLattice(temp / "heights.par", ParLayout::Correction);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.lattice.valuesPerRecord, 1);
  EXPECT_FALSE(WriteNtv2(read.lattice, temp / "heights.gsb", message));
  EXPECT_NE(message.find("height grid"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(temp / "heights.gsb"));

  WriteText(temp / "mixed.par", "h\n53392600 0.1 -0.2\n53392601 0.25\n");
  read = ReadMeshLattice(temp / "mixed.par", ParLayout::Correction);
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.message.find("mixed.par, line 3"), std::string::npos) << read.message;
}

TEST(ParToNtv2, LeavesNoFileWhenItCannotWrite) {
  ScratchFolder temp;
  LatticeResult read = ReadMeshLattice(kSmallGrid);
  ASSERT_TRUE(read.ok) << read.message;
  std::string message;
  EXPECT_FALSE(WriteNtv2(read.lattice, temp / "no-such-folder" / "small.gsb", message));
  EXPECT_NE(message.find("small.gsb"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(temp / "no-such-folder" / "small.gsb"));
}

}  // namespace
}  // namespace tenkova
