#pragma once
// The SIMA files of a folder, as a folder run takes them.

#include <filesystem>
#include <string>
#include <vector>

namespace tenkova {

struct FolderListing {
  std::vector<std::filesystem::path> names;  // file names without folder, sorted
  std::string error;                         // UTF-8; set when the folder exists but cannot be listed
};

// True when the name ends in ".sim", letter case ignored (DATA.SIM as data.sim).
bool IsSimaFileName(const std::filesystem::path& name);

// Every ordinary file directly inside the folder whose name matches "*.sim"
// (letter case ignored), however many there are, with full names. Folders,
// hidden and system files (on Linux and macOS: names starting with ".") are
// left out. The names are sorted by their bytes, so that a run takes the
// files in the same order on every system. A folder that does not exist gives
// no names and no error. The listing is complete before the caller opens any
// file, so files written by the run never join it.
FolderListing ListSimaFiles(const std::filesystem::path& folder);

}  // namespace tenkova
