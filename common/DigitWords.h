#pragma once
// Eight characters at a time in one 64-bit word, for the number writers and
// the line reader of the hot loop. Byte i of a word (bits 8i to 8i + 7) is the
// character at position i of the text, whatever the machine's byte order:
// the load and the store reverse the bytes on a big-endian machine.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tenkova::digit_words {

inline constexpr std::uint64_t kZeros = 0x3030303030303030ULL;  // "00000000"

// The word's bytes in the other order (a single instruction where the
// machine has one).
constexpr std::uint64_t ReverseBytes(std::uint64_t word) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < 8; ++i) reversed |= ((word >> (8 * i)) & 0xFF) << (8 * (7 - i));
  return reversed;
}

// The eight characters at p as a word.
inline std::uint64_t Load8(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = ReverseBytes(word);
  return word;
}

// The eight characters of word written at p.
inline void Store8(char* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = ReverseBytes(word);
  std::memcpy(p, &word, sizeof word);
}

// The eight digits of n < 10^8, leading zeros included: n is split into two
// halves of four digits, each of them into two pairs, each pair into two
// digits, with multiplications by reciprocals that are exact in this range
// (10486 / 2^20 for 1/100 below 10^4, 103 / 2^10 for 1/10 below 100).
inline std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint64_t fours = (n / 10000) | (std::uint64_t{n % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  return (tens | ((pairs - tens * 10) << 8)) + kZeros;
}

}  // namespace tenkova::digit_words
