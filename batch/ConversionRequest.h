#pragma once
// The accepted choices of one conversion run.

#include <cstdint>
#include <filesystem>
#include <string>

#include "batch/ChainDescription.h"

namespace tenkova {

enum class Direction : std::uint8_t { TokyoToJgd = 0, JgdToTokyo = 1 };
enum class Target : std::uint8_t { OneFile = 0, Folder = 1 };

struct ConversionRequest {
  Direction direction = Direction::TokyoToJgd;
  std::int16_t zone = 0;    // plane rectangular system 1 to 19
  std::uint8_t digits = 4;  // decimals written for X and Y, 2 to 6
  Target target = Target::OneFile;
  std::filesystem::path parameterPath;
  std::filesystem::path simaPath;    // for Target::OneFile
  std::filesystem::path folderPath;  // for Target::Folder
  bool deleteBackup = false;
  std::string outputPattern;  // "#######0." followed by digits times "0"
  // The steps of the conversion (TKY2JGD alone unless correction grids are
  // loaded), for the texts that tell how each point went; the engine that
  // supplies the conversions was set up with the same.
  ChainDescription chain;
};

// "#######0." followed by digits times "0".
std::string OutputPatternFor(int digits);

}  // namespace tenkova
