#pragma once
// Strong, fast hashes of bytes (XXH3, from the xxHash library used as a
// header only): to tell whether a file is the one a cache was made from and
// whether the cache itself came through intact, and which contents a run
// converted (the ledger of conversions). Not for secrets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tenkova {

struct Hash128 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const Hash128&) const = default;
};

// What tells one file's contents from another's: their XXH3-128 and their
// length (bytes).
struct ContentDigest {
  Hash128 hash;
  std::uint64_t size = 0;
  bool operator==(const ContentDigest&) const = default;
};

// 32 lower-case hexadecimal digits, the high 64 bits first (xxHash's
// canonical form, as xxhsum prints it); and back (none for any other text).
std::string HashText(const Hash128& hash);
std::optional<Hash128> ParseHashText(std::string_view text);

// XXH3, 128 and 64 bits, of size bytes at data.
Hash128 HashBytes128(const void* data, std::size_t size);
std::uint64_t HashBytes64(const void* data, std::size_t size);

// XXH3-128 of bytes given piece by piece: the same value as HashBytes128 of
// the pieces joined.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;

  void Add(const void* data, std::size_t size);
  Hash128 Result() const;
  // The hash and the number of bytes added.
  ContentDigest Digest() const { return {Result(), size_}; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t size_ = 0;
};

// XXH3-128 of a whole file, read a block at a time; none when it cannot be
// opened or read.
std::optional<Hash128> HashFile(const std::filesystem::path& path);
// The same with the file's length.
std::optional<ContentDigest> DigestFile(const std::filesystem::path& path);
// The digest of what remains of an open file, read to its end (the file
// stays open); none when a read fails.
std::optional<ContentDigest> DigestOpenFile(std::FILE* file);

}  // namespace tenkova
