#pragma once
// CP932 (Shift_JIS) bytes as readable text, for display only: the point
// names of SIMA files in the window and its messages, the header lines of a
// correction grid file in the window and on the command line. The files
// themselves are never decoded.

#include <string>
#include <string_view>

namespace tenkova {

// The bytes as UTF-8 text. ASCII and half-width katakana are decoded here;
// double-byte characters through the system's converter (iconv, on Windows
// MultiByteToWideChar with code page 932). A byte or pair that is no CP932
// character becomes U+FFFD, so the result is always valid UTF-8.
std::string Cp932ToUtf8(std::string_view bytes);

// True for bytes that are valid UTF-8 (ASCII included): no overlong forms,
// no surrogates, nothing beyond U+10FFFF, no sequence cut off at the end.
bool IsUtf8(std::string_view bytes);

}  // namespace tenkova
