#pragma once
// Runs the real tenkova-cli binary with arguments and standard input, and
// collects its exit status and both outputs.

#include <filesystem>
#include <string>
#include <vector>

namespace tenkova::test {

struct CliResult {
  int status = -1;
  std::string out;  // stdout bytes
  std::string err;  // stderr bytes
};

// scratch: a folder for the redirected streams.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                 const std::string& input = "");

// The lines of a text, split at LF (a CR before it is kept).
std::vector<std::string> Lines(const std::string& text);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tenkova::test
