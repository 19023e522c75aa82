/*
 * Makes a scratch folder and two grid files on first request and returns the same paths
 * afterwards. Each path is a function-local static, so its initialiser runs once per process; the
 * grid files ask for the folder first, so it exists before they are written.
 */
#include "fuzz/EngineFuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/hardening/SyntheticData.h"

namespace tenkova::fuzzing {

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tenkova-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be writable and holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

const std::filesystem::path& SyntheticGridFile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = ScratchFolder() / "grid.par";
    hardening::WriteFile(file, hardening::ZoneNineGrid());
    return file;
  }();
  return path;
}

const std::filesystem::path& SmallGridFile() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = ScratchFolder() / "small.par";
    hardening::WriteFile(file, hardening::GridFile(35.95, 36.05, 139.75, 139.925));
    return file;
  }();
  return path;
}

}  // namespace tenkova::fuzzing
