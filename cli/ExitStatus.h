#pragma once
// The exit statuses of tenkova-cli.

namespace tenkova::cli {

inline constexpr int kExitSuccess = 0;  // every file (or line) asked for was converted
inline constexpr int kExitFailure = 1;  // refused, failed, or something left unconverted
inline constexpr int kExitUsage = 2;    // the command line could not be understood

}  // namespace tenkova::cli
