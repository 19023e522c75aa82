#pragma once
// Character counting on CP932 (Shift_JIS) bytes, without decoding.
//
// A lead byte 0x81-0x9F or 0xE0-0xFC together with the byte after it is one
// character; every other byte is one character. A trail byte is never a
// comma (0x2C), so fields can be cut at comma bytes.

#include <cstddef>
#include <string_view>

namespace tenkova {

constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Number of characters in bytes; a lead byte at the very end counts as one.
inline std::size_t Cp932CharCount(std::string_view bytes) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size(); ++chars) {
    i += (IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
  }
  return chars;
}

// True when bytes hold at least n characters; stops counting at n.
inline bool HasAtLeastCp932Chars(std::string_view bytes, std::size_t n) {
  if (bytes.size() >= 2 * n) return true;
  if (bytes.size() < n) return false;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size() && chars < n; ++chars) {
    i += (IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
  }
  return chars >= n;
}

}  // namespace tenkova
