#pragma once
// The few operations that differ between Windows and other systems. Every
// other file of the core is portable C++.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tenkova {

// fopen for any path: on Windows through the wide-character API, so that
// Japanese file names reach the file system intact whatever the ANSI code
// page. mode as for fopen ("rb", "wb", ...). Null on failure; errno is set.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// A path as UTF-8 text, for messages; and back.
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The program's arguments as UTF-8 text. On Windows they are taken from the
// wide-character command line (never the ANSI code page); elsewhere argv is
// used as it is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// True for a file the system hides from ordinary listings: on Windows one
// with the hidden or system attribute, elsewhere one whose name starts with
// ".". False when the file cannot be looked at.
bool IsHiddenFile(const std::filesystem::path& path);

// The system's description of an errno value, as UTF-8 text.
std::string ErrorText(int errorNumber);

}  // namespace tenkova
