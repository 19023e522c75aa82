#pragma once
// CP932 (Shift_JIS) bytes as UTF-8 text, for showing text read from files
// (the header lines of a correction grid file) in messages and the window.
// The second platform file of the core: the conversion is the system's.

#include <optional>
#include <string>
#include <string_view>

namespace tenkova {

// None when the bytes are not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// True for bytes that are valid UTF-8 (ASCII included).
bool IsUtf8(std::string_view bytes);

}  // namespace tenkova
