#pragma once
// The accepted choices of one conversion run.

#include <cstdint>
#include <filesystem>

#include "batch/ChainDescription.h"

namespace tenkova {

// The decimals a run can write for X and Y.
inline constexpr int kMinDigits = 2;
inline constexpr int kMaxDigits = 6;

enum class Direction : std::uint8_t { TokyoToJgd = 0, JgdToTokyo = 1 };
enum class Target : std::uint8_t { OneFile = 0, Folder = 1 };

struct ConversionRequest {
  Direction direction = Direction::TokyoToJgd;
  std::int16_t zone = 0;    // plane rectangular system 1 to 19 (common/PlaneZones.h)
  std::uint8_t digits = 4;  // decimals written for X and Y, kMinDigits to kMaxDigits
  Target target = Target::OneFile;
  std::filesystem::path parameterPath;
  std::filesystem::path simaPath;    // for Target::OneFile
  std::filesystem::path folderPath;  // for Target::Folder
  bool deleteBackup = false;
  // The steps of the conversion (TKY2JGD alone unless correction grids are
  // loaded), for the texts that tell how each point went; the engine that
  // supplies the conversions was set up with the same.
  ChainDescription chain;
};

}  // namespace tenkova
