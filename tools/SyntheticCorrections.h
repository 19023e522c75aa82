#pragma once
// Synthetic correction grids of the shape the authority's event files have:
// a smooth displacement field over an area (up to about 5 m horizontally
// and 1 m vertically, largest in the middle), a margin of exact zeros
// around it, and holes (missing meshes) inside it. Deterministic for a
// seed. They stand in for the authority's files, which cannot be shipped,
// in tests and benchmarks; their corrections are made up.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/SyntheticGrid.h"

namespace tenkova {

struct SyntheticCorrectionOptions {
  MeshArea area{};        // the whole grid, margin included
  std::uint32_t seed = 1;
  int columns = 2;        // 1: dH; 2: dB dL; 3: dB dL dH
  int marginMeshes = 8;   // the rows and columns of zeros along each edge
  int holes = 1;          // square holes of holeSize x holeSize missing corners, at random inside
  int holeSize = 3;
  std::vector<std::pair<double, double>> holesAt;  // holes with their south-west corner here (degrees)
  double metresHorizontal = 5;  // the largest horizontal displacement
  double metresVertical = 1;    // the largest vertical displacement
  int headerLines = 2;          // 2 or more
};

struct SyntheticCorrection {
  std::int32_t code;
  double values[3];  // as many as the columns: dH; dB dL; dB dL dH (seconds of arc, metres)
};

std::vector<SyntheticCorrection> MakeSyntheticCorrections(const SyntheticCorrectionOptions& options);

// The header lines (none of them reads as a record), then "code values"
// with five decimals, CR LF line ends.
bool WriteCorrectionText(const std::string& path, const std::vector<SyntheticCorrection>& records,
                         const SyntheticCorrectionOptions& options);

}  // namespace tenkova
