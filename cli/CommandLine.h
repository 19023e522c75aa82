#pragma once
// The command line of tenkova-cli: its commands and options, and the
// dispatch to the command that was asked for.

#include <string>
#include <vector>

namespace tenkova::cli {

// arguments: the program's arguments as UTF-8, the program name first.
// Returns the exit status (see ExitStatus.h).
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace tenkova::cli
