// tenkova-cli with parameter files that are broken in the ways a download or
// a disk can break them. Each must be refused before any SIMA file is
// touched: exit status 1, a message naming the parameter file, and the SIMA
// file's bytes unchanged with no backup made.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "tests/hardening/CliFixture.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

std::string Truncated() {
  const std::string grid = ZoneNineGrid();
  // Cut inside the last row's dL: "53394597   11.61234  -11." and no line end.
  const std::size_t lastRow = grid.rfind('\n', grid.size() - 2) + 1;
  return grid.substr(0, lastRow + 16);
}

std::string CutAfterTheCode() {
  const std::string grid = ZoneNineGrid();
  const std::size_t lastRow = grid.rfind('\n', grid.size() - 2) + 1;
  return grid.substr(0, lastRow + 8) + "\r\n";
}

std::string Binary() {
  std::mt19937 random(11);
  std::string bytes(64 * 1024, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string HeadersOnly() { return "JGD2000-TokyoDatum Ver.2.1.2\r\nMeshCode dB(sec) dL(sec)\r\n"; }

std::string HeadersAndBlankLines() { return HeadersOnly() + "\r\n   \r\n\r\n"; }

// Exactly 500,000 rows, sorted, around zone IX's origin and far beyond it.
std::string FullGrid() { return GridFile(35.5, 35.5 + 125 / 120.0, 104, 154); }

// A real-looking grid with one correction of 16777215" (a damaged file):
// it would move every point by some 10^19 m, and report success.
std::string AbsurdCorrection() {
  std::string grid = ZoneNineGrid();
  const std::size_t lastRow = grid.rfind('\n', grid.size() - 2) + 1;
  return grid.substr(0, lastRow) + "53394597   16777215.00000  -11.80000\r\n";
}

// One more row than the grid can hold.
std::string OverCapacity() { return FullGrid() + "30200000   0.00000   0.00000\r\n"; }

struct BrokenGrid {
  const char* name;
  std::string (*bytes)();
};

const BrokenGrid kBrokenGrids[] = {
    {"Truncated", Truncated},
    {"CutAfterTheMeshCode", CutAfterTheCode},
    {"Binary", Binary},
    {"HeadersOnly", HeadersOnly},
    {"HeadersAndBlankLines", HeadersAndBlankLines},
    {"OverCapacity", OverCapacity},
    {"AbsurdCorrection", AbsurdCorrection},
};

class BrokenParameterFile : public CliFixture, public ::testing::WithParamInterface<BrokenGrid> {};

TEST_P(BrokenParameterFile, IsRefusedBeforeAnyFileIsTouched) {
  WriteFile(grid_, GetParam().bytes());
  const fs::path folder = MakeFolder("site");
  WriteFile(folder / "genba.sim", SimaFile(50, 5));
  const FolderBytes before = ReadFolder(folder);

  for (const fs::path& target : {folder / "genba.sim", folder}) {
    const ProgramResult result = Convert(target);
    EXPECT_EQ(result.exitStatus, 1) << Output(result);
    EXPECT_NE(result.err.find("grid.par"), std::string::npos) << "message does not name the file\n" << Output(result);
    const FolderBytes after = ReadFolder(folder);
    EXPECT_TRUE(after == before) << "a file was written or a backup made\n" << Output(result);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenParameterFile, ::testing::ValuesIn(kBrokenGrids),
                         [](const ::testing::TestParamInfo<BrokenGrid>& param) { return std::string(param.param.name); });

class ParameterFileCapacity : public CliFixture {};

TEST_F(ParameterFileCapacity, GridOfExactlyFullCapacityIsTaken) {
  // The control for OverCapacity: one row fewer is a grid like any other.
  const std::string full = FullGrid();
  ASSERT_EQ(std::count(full.begin(), full.end(), '\n'), 2 + 500000);
  WriteFile(grid_, full);
  const fs::path folder = MakeFolder("site");
  WriteFile(folder / "genba.sim", SimaFile(50, 5));
  const ProgramResult result = Convert(folder / "genba.sim");
  EXPECT_EQ(result.exitStatus, 0) << Output(result);
  EXPECT_EQ(ReadFile(folder / "genba.BAK"), SimaFile(50, 5));
}

}  // namespace
}  // namespace tenkova::hardening
