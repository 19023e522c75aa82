#include "tests/cli/CliRun.h"

#include "common/Platform.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tenkova::test {

namespace {

// One argument for the shell, kept literal.
std::string Quote(const std::string& text) {
#ifdef _WIN32
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
#else
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

}  // namespace

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                 const std::string& input) {
  const std::filesystem::path in = scratch / "cli-stdin";
  const std::filesystem::path out = scratch / "cli-stdout";
  const std::filesystem::path err = scratch / "cli-stderr";
  WriteBytes(in, input);
  std::string command = Quote(TENKOVA_CLI_PATH);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
  // "literal" + temporary string at -O2.
  for (const std::string& argument : arguments) {
    command += ' ';
    command += Quote(argument);
  }
  command += " <";
  command += Quote(in.string());
  command += " >";
  command += Quote(out.string());
  command += " 2>";
  command += Quote(err.string());
#ifdef _WIN32
  command = "\"" + command + "\"";  // cmd /c strips one pair of quotes
#endif
#ifdef _WIN32
  // Through the wide-character call: std::system would hand the command to
  // cmd in the ANSI code page, which garbles Japanese file names.
  const int raw = ::_wsystem(PathFromUtf8(command).c_str());
#else
  const int raw = std::system(command.c_str());
#endif
  CliResult result;
#ifdef _WIN32
  result.status = raw;
#else
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  result.out = ReadBytes(out);
  result.err = ReadBytes(err);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tenkova::test
