#pragma once
// What the engine's fuzz targets share: a synthetic grid around the origin
// of zone IX written once to a temporary file.

#include <filesystem>

namespace tenkova::fuzzing {

// A temporary folder for this process, made on first use.
const std::filesystem::path& ScratchFolder();

// The path of a parameter file with the synthetic zone IX grid (12,000 rows,
// covering X and Y of +-40 km around the origin).
const std::filesystem::path& SyntheticGridFile();

// A small one (168 rows) around the origin, covering X and Y of +-4 km.
const std::filesystem::path& SmallGridFile();

}  // namespace tenkova::fuzzing
