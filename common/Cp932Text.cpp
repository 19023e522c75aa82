/*
 * Decodes CP932 to UTF-8 character by character, so that a bad byte costs one replacement
 * character and not the whole text. Single bytes are worked out by arithmetic; only double-byte
 * characters go to PairDecoder, which lives for one call of Cp932ToUtf8 and leaves the output
 * untouched when it fails. The UTF-8 check stands apart and shares no state with the decoding.
 */
#include "common/Cp932Text.h"

#include <cstdint>

#include "common/Cp932.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tenkova {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does not check c for surrogates or the upper limit; the callers here pass only U+FFFD and
// half-width katakana. U+FFFD takes the three-byte branch and becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One double-byte character through the system's converter, appended as
// UTF-8; false when it is no character of CP932.
#ifdef _WIN32
class PairDecoder {
 public:
  bool Append(const char pair[2], std::string& out) {
    wchar_t wide[2];
    const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, pair, 2, wide, 2);
    if (n <= 0) return false;
    char utf8[8];
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr);
    if (m <= 0) return false;
    out.append(utf8, static_cast<std::size_t>(m));
    return true;
  }
};
#else
// The converter is opened at the first double-byte character: most names
// have none.
class PairDecoder {
 public:
  PairDecoder() = default;
  ~PairDecoder() {
    if (Usable()) ::iconv_close(converter_);
  }
  // A copy would hold the same converter, and both destructors would close it.
  PairDecoder(const PairDecoder&) = delete;
  PairDecoder& operator=(const PairDecoder&) = delete;

  bool Append(const char pair[2], std::string& out) {
    if (!opened_) {
      converter_ = ::iconv_open("UTF-8", "CP932");
      // Set even when iconv_open fails, so a missing converter is not asked for again at every
      // pair; each pair is then refused.
      opened_ = true;
    }
    if (!Usable()) return false;
    char in[2] = {pair[0], pair[1]};
    char utf8[8];
    char* inPointer = in;
    std::size_t inLeft = 2;
    char* outPointer = utf8;
    std::size_t outLeft = sizeof utf8;
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every pair
    // iconv returns the number of characters it converted irreversibly, so testing against 0
    // refuses approximations as well as errors.
    if (::iconv(converter_, &inPointer, &inLeft, &outPointer, &outLeft) != 0 || inLeft != 0) return false;
    out.append(utf8, sizeof utf8 - outLeft);
    return true;
  }

 private:
  bool Usable() const { return opened_ && converter_ != reinterpret_cast<iconv_t>(-1); }
  bool opened_ = false;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};
#endif

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes of a double-byte character usually become three. It is only a first guess:
  // half-width katakana take three bytes for one, and the string then grows.
  out.reserve(bytes.size() * 3 / 2);
  PairDecoder pairs;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // b is always the first byte of a character. The second byte of a pair can look like ASCII, as
    // in 83 5C, and is skipped together with its lead byte.
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {
      // Both ranges run in the same order, so an offset is enough: B1 is 0x10 past A1 and gives
      // U+FF71.
      AppendUtf8(out, char32_t{0xFF61} + (b - 0xA1));  // half-width katakana
      ++i;
    } else if (IsCp932LeadByte(b) && i + 1 < bytes.size()) {
      if (!pairs.Append(bytes.data() + i, out)) AppendUtf8(out, kReplacement);
      // The pair is consumed even when it could not be decoded, so it leaves a single U+FFFD.
      i += 2;
    } else {
      // Also reached by a lead byte that ends the text, since it has no second byte to read.
      AppendUtf8(out, kReplacement);
      ++i;
    }
  }
  return out;
}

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
    if (i + follow >= bytes.size()) return false;  // cut off at the end
    for (std::size_t k = 1; k <= follow; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3Fu);
    }
    // C0 80 gives 0, below its least of 0x80; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
    // gives 0x110000. All three are refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += follow + 1;
  }
  return true;
}

}  // namespace tenkova
