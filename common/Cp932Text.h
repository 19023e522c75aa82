#pragma once
// CP932 (Shift_JIS) bytes as readable text: the point names of SIMA files
// shown in the window and in messages. The files themselves are never
// decoded; this is for display only.

#include <string>
#include <string_view>

namespace tenkova {

// The bytes as UTF-8 text. ASCII and half-width katakana are decoded here;
// double-byte characters through the system's converter (iconv, on Windows
// MultiByteToWideChar with code page 932). A byte or pair that is no CP932
// character becomes U+FFFD, so the result is always valid UTF-8.
std::string Cp932ToUtf8(std::string_view bytes);

}  // namespace tenkova
