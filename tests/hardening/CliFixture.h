#pragma once
// A scratch folder with a synthetic grid, and the real tenkova-cli run on
// files in it; the bytes of every file are compared before and after.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardening/ProgramRun.h"
#include "tests/hardening/SyntheticData.h"

namespace tenkova::hardening {

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // tenkova-cli convert --par <grid> --zone 9 <extra...> <target>
  ProgramResult Convert(const std::filesystem::path& target, const std::vector<std::string>& extra = {},
                        ProgramOptions options = {});
  std::vector<std::string> ConvertArguments(const std::filesystem::path& target,
                                            const std::vector<std::string>& extra = {}) const;

  // A folder inside the scratch folder, for the SIMA files of one test.
  std::filesystem::path MakeFolder(const std::string& name);

  std::filesystem::path root_;     // removed afterwards
  std::filesystem::path grid_;     // the parameter file
  std::filesystem::path outputs_;  // where the program's stdout and stderr go
};

// Every file of before is in after with the same bytes; any file that is new
// in after is a backup (the name of a file of before with its last three
// characters replaced by "BAK", perhaps followed by ".1", ".2", ...) holding
// that file's bytes exactly. Partial or stray files fail.
void ExpectNothingChanged(const FolderBytes& before, const FolderBytes& after);

// The texts the program wrote, for failure messages.
std::string Output(const ProgramResult& result);

}  // namespace tenkova::hardening
