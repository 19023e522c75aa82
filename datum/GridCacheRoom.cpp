/*
 * Recognises the cache's own files by name and deletes among them until the folder fits its room.
 * One pass over the folder gathers cache files and stale temporaries, and removal starts only
 * after it ends. The modification time that MarkGridCacheUsed sets is the sort key in
 * TrimGridCache. File system errors are swallowed, so callers never learn of a failed mark or
 * removal.
 */
#include "datum/GridCacheRoom.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/Platform.h"

namespace tenkova {

namespace {

// 5 + 16 + 4 = 25 characters; a temporary name has 25 + 1 + 16 + 4 = 46.
constexpr std::size_t kNameLength = kGridCachePrefix.size() + kGridCacheDigits + kGridCacheSuffix.size();

bool AllHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsCacheName(std::string_view name) {
  // The length is tested first, so no substr here can start past the end and throw.
  return name.size() == kNameLength && name.substr(0, kGridCachePrefix.size()) == kGridCachePrefix &&
         AllHex(name.substr(kGridCachePrefix.size(), kGridCacheDigits)) &&
         name.substr(kGridCachePrefix.size() + kGridCacheDigits) == kGridCacheSuffix;
}

// A writer's temporary file: a cache file's name, ".", 16 hex digits, ".tmp".
bool IsTemporaryName(std::string_view name) {
  return name.size() == kNameLength + 1 + kGridCacheDigits + kGridCacheTemporarySuffix.size() &&
         IsCacheName(name.substr(0, kNameLength)) && name[kNameLength] == '.' &&
         AllHex(name.substr(kNameLength + 1, kGridCacheDigits)) &&
         name.substr(kNameLength + 1 + kGridCacheDigits) == kGridCacheTemporarySuffix;
}

struct CacheFile {
  std::filesystem::path path;
  std::string name;
  std::uintmax_t size;
  std::filesystem::file_time_type used;
};

}  // namespace

bool IsGridCacheName(const std::filesystem::path& name) { return IsCacheName(PathToUtf8(name)); }

void MarkGridCacheUsed(const std::filesystem::path& cacheFile) {
  std::error_code error;
  std::filesystem::last_write_time(cacheFile, std::filesystem::file_time_type::clock::now(), error);
}

void TrimGridCache(const std::filesystem::path& folder, std::uintmax_t room, const std::filesystem::path& keep) {
  const std::string kept = PathToUtf8(keep.filename());
  const auto now = std::filesystem::file_time_type::clock::now();
  std::vector<CacheFile> caches;
  std::vector<std::filesystem::path> stale;
  std::uintmax_t total = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    // Only regular files of these names: never what a link leads to.
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
    const std::string name = PathToUtf8(it->path().filename());
    const bool cache = IsCacheName(name);
    if (!cache && !IsTemporaryName(name)) continue;
    const auto modified = it->last_write_time(entryError);
    if (entryError) continue;
    if (!cache) {
      if (now - modified > kGridCacheStaleTemporary) stale.push_back(it->path());
      continue;
    }
    const std::uintmax_t size = it->file_size(entryError);
    if (entryError) continue;
    // The kept file counts too, though it is no candidate for removal: the others make way for it.
    total += size;
    if (name != kept) caches.push_back({it->path(), name, size, modified});
  }
  // Done before the room test, so stale temporaries go even when the caches fit; total never
  // included them.
  for (const auto& path : stale) std::filesystem::remove(path, error);
  if (total <= room) return;
  std::sort(caches.begin(), caches.end(), [](const CacheFile& a, const CacheFile& b) {
    return a.used != b.used ? a.used < b.used : a.name < b.name;
  });
  // With 8 MB caches, a total of 270 MB and room for 256, two go: 262, then 254.
  for (const CacheFile& cache : caches) {
    if (total <= room) break;
    std::error_code removeError;
    // A file that was not removed stays in total, so the next oldest is tried instead.
    if (std::filesystem::remove(cache.path, removeError)) total -= cache.size;
  }
}

}  // namespace tenkova
