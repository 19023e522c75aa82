#pragma once
// A small parameter file made up for the digit comparison between builds
// (apart from tools/SyntheticGrid, whose values pass through double-to-text
// formatting: this one is the same text on every system by construction):
// third-order meshes over zone IX's origin (35°30'N to 36°30'N, 139°15'E to
// 140°30'E), with rectangular holes, so that points reach the grid, the
// three-parameter fallback and the inverse shift's failure. It is NOT the
// survey authority's grid; its values are invented.
//
// The file is written from integers only, so that its text is the same on
// every system whatever its C library does with doubles.

#include <filesystem>

namespace tenkova {

// Writes the file; false when it cannot be written.
bool WriteDigitGrid(const std::filesystem::path& path);

}  // namespace tenkova
