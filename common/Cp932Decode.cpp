/*
 * Checks whether bytes form valid UTF-8, and converts a whole CP932 text to UTF-8 in one go. The
 * conversion is all or nothing: one invalid character gives no text at all rather than a partial
 * one. Windows goes through UTF-16, other systems straight through iconv.
 */
#include "common/Cp932Decode.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tenkova {

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t follow = 0;
    std::uint32_t least = 0;  // the smallest code point of that length (no overlong forms)
    std::uint32_t code = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0) {
      follow = 1;
      least = 0x80;
      code = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      follow = 2;
      least = 0x800;
      code = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      follow = 3;
      least = 0x10000;
      code = b & 0x07u;
    } else {
      return false;
    }
    // Checked before the loop below reads ahead: at i = 0, E3 81 alone gives 0 + 2 >= 2 and is
    // refused.
    if (i + follow >= bytes.size()) return false;  // cut off at the end
    for (std::size_t k = 1; k <= follow; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
      code = code << 6 | (c & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += follow + 1;
  }
  return true;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  // MultiByteToWideChar fails on a length of 0, so empty text would otherwise come back as an
  // error.
  if (cp932.empty()) return std::string();
#ifdef _WIN32
  const int size = static_cast<int>(cp932.size());
  // With no output buffer the call only measures. The explicit length means no terminator is
  // counted, so wide holds the text alone.
  const int wideSize = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
  if (wideSize <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), wideSize);
  const int utf8Size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  if (utf8Size <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(utf8Size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), utf8Size, nullptr, nullptr);
  return utf8;
#else
  iconv_t converter = ::iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input(cp932);
  std::string utf8(input.size() * 3 + 4, '\0');  // a CP932 character never needs more than 3 bytes of UTF-8
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // outLeft is the unused room: bytes 41 B1 get a buffer of 10, fill 4 and leave 6, so 4 remain.
  utf8.resize(utf8.size() - outLeft);
  return utf8;
#endif
}

}  // namespace tenkova
