#pragma once
// Where the manual that ships with the program lies.

#include <QUrl>

namespace tenkova {

inline constexpr const char* kManualFileName = "tenkova-manual.html";

// The manual beside the program (build folder), or under ../share/tenkova
// (installed); the first of them when neither exists.
QUrl ManualUrl();

}  // namespace tenkova
