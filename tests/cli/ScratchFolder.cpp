/*
 * Claims a randomly named temporary folder and deletes it with its contents at destruction.
 */
#include "tests/cli/ScratchFolder.h"

#include <random>
#include <string>

namespace tenkova::test {

ScratchFolder::ScratchFolder() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("tenkova-cli-test-" + std::to_string(random()));
    // False means the folder already exists, so another name is drawn.
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tenkova::test
