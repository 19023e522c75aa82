#include "common/ContentHash.h"

#include <cstdint>
#include <cstdio>

#include "common/Platform.h"
#include "common/ReadBuffer.h"

// Header only: every function is compiled into this file, so that no build
// (the Windows one included) needs the library itself.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tenkova {

namespace {

Hash128 FromXxh(const XXH128_hash_t& h) { return {h.low64, h.high64}; }

// Large enough for few reads, small enough to stay in the processor's
// cache while it is hashed.
constexpr std::size_t kReadBlock = 1 << 18;

}  // namespace

Hash128 HashBytes128(const void* data, std::size_t size) { return FromXxh(XXH3_128bits(data, size)); }

std::uint64_t HashBytes64(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

struct ContentHasher::State {
  XXH3_state_t xxh;
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->xxh); }

ContentHasher::~ContentHasher() = default;

void ContentHasher::Add(const void* data, std::size_t size) {
  XXH3_128bits_update(&state_->xxh, data, size);
  size_ += size;
}

Hash128 ContentHasher::Result() const { return FromXxh(XXH3_128bits_digest(&state_->xxh)); }

std::optional<ContentDigest> DigestOpenFile(std::FILE* file) {
  ContentHasher hasher;
  // Aligned (the parameter file's 14.5 MB, the first time in a program: 8 ms
  // unaligned against 2.5 ms).
  const ReadBuffer storage(kReadBlock);
  char* const block = storage.Data();
  std::size_t got;
  while ((got = std::fread(block, 1, kReadBlock, file)) > 0) hasher.Add(block, got);
  if (std::ferror(file) != 0) return std::nullopt;
  return hasher.Digest();
}

std::optional<ContentDigest> DigestFile(const std::filesystem::path& path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return std::nullopt;
  std::optional<ContentDigest> digest = DigestOpenFile(file);
  std::fclose(file);
  return digest;
}

std::optional<Hash128> HashFile(const std::filesystem::path& path) {
  const std::optional<ContentDigest> digest = DigestFile(path);
  if (!digest) return std::nullopt;
  return digest->hash;
}

std::string HashText(const Hash128& hash) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int k = 0; k < 16; ++k) {
    text[15 - k] = kHex[(hash.high >> (4 * k)) & 0xF];
    text[31 - k] = kHex[(hash.low >> (4 * k)) & 0xF];
  }
  return text;
}

std::optional<Hash128> ParseHashText(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Hash128 hash;
  for (std::size_t k = 0; k < 32; ++k) {
    const char c = text[k];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    std::uint64_t& half = k < 16 ? hash.high : hash.low;
    half = (half << 4) | digit;
  }
  return hash;
}

}  // namespace tenkova
