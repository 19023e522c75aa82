#include "tests/cli/CliRun.h"

#include "common/Platform.h"

#include <cstdio>
#include <cstdlib>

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

// The test's own files are opened so that no program started meanwhile
// inherits them: on Windows a program that another thread starts while one
// of them is open would hold it open as long as it runs, and the shell of a
// run at the same time then cannot open that file for its redirection
// ("Sharing violation.", and the program never runs).
#ifdef _WIN32
constexpr const char* kReadMode = "rbN";
constexpr const char* kWriteMode = "wbN";
#else
constexpr const char* kReadMode = "rbe";
constexpr const char* kWriteMode = "wbe";
#endif

std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  std::FILE* file = OpenFile(path, kReadMode);
  if (!file) return bytes;
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = OpenFile(path, kWriteMode);
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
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
