#pragma once
// The few operations that differ between Windows and other systems. Every
// other file of the core is portable C++.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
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

// Lets a console window show the program's UTF-8 output as the characters it
// encodes: on Windows the console would otherwise decode the bytes in its OEM
// code page (file names in messages would come out garbled). Output to files
// and pipes is not changed. Does nothing on other systems.
void UseUtf8Console();

// True for a file the system hides from ordinary listings: on Windows one
// with the hidden or system attribute, elsewhere one whose name starts with
// ".". False when the file cannot be looked at.
bool IsHiddenFile(const std::filesystem::path& path);

// The system's description of an errno value, or of an error code of the
// standard library (std::filesystem's included), as UTF-8 text. On Windows
// the texts come from the wide functions: the narrow ones would give them in
// the ANSI code page (CP932 on a Japanese system) inside UTF-8 messages.
std::string ErrorText(int errorNumber);
std::string ErrorText(const std::error_code& error);

// True when the stream is connected to a terminal (for progress displays
// that must not end up in redirected output).
bool IsTerminal(std::FILE* stream);

// Puts the stream in binary mode, so that line ends pass unchanged (a no-op
// where text and binary mode are the same).
void SetBinaryMode(std::FILE* stream);

// Catches the requests to end the program that a user or the system sends
// (Ctrl+C, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break and closing the
// console) so that a run can stop between two lines instead of dying: the
// first one only sets the flag StopSignalReceived reads, a second one ends
// the program at once (what is on disk is safe either way). The flag is the
// process's, as signals are.
void CatchStopSignals();
bool StopSignalReceived();

// The present moment in the user's local time, in ISO 8601 with the offset
// from UTC ("2026-12-20T14:05:33+09:00"), for records a person reads.
std::string LocalTimeText();

// UTF-8 text as CP932 (Shift_JIS) bytes; none when a character has no CP932
// form or the text is not valid UTF-8.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The cores this process may run on (at least 1): those its affinity mask
// allows where the system has one (taskset, a container's limit), else the
// machine's.
int UsableCores();

}  // namespace tenkova
