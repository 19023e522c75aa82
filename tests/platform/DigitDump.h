#pragma once
// Writing and comparing the dumps of tenkova-digit-tool (see DigitTool.cpp).

#include <cstdio>
#include <filesystem>

namespace tenkova {

// Writes the dump to path. False when the grid or the dump cannot be written
// or the engine refuses the grid.
bool WriteDigitDump(const std::filesystem::path& path, long pointsPerDirection);

// 0 when every conversion line is equal, 1 when any differs (each difference
// is printed to out), 2 when a dump cannot be read.
int CompareDigitDumps(const std::filesystem::path& first, const std::filesystem::path& second, std::FILE* out);

}  // namespace tenkova
