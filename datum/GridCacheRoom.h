#pragma once
// The room the grid cache may take in its folder. Every parameter file has a
// cache file of its own, named by its path; a parameter file copied into
// every job's folder is a new path each time, and its caches (about 8 MB
// each for the main islands) would pile up in the user's cache folder. After
// a cache is written, the least recently used of the others are removed
// until the cache files together fit in the room.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tenkova {

// The cache files' room in their folder: 32 caches of a full-size grid.
inline constexpr std::uintmax_t kGridCacheRoom = std::uintmax_t{256} * 1024 * 1024;

// How old a writer's temporary file must be before it counts as left by a
// writer that was cut short (a crash, a power cut) and is removed.
inline constexpr std::chrono::hours kGridCacheStaleTemporary{24};

// A cache file's name: the prefix, kGridCacheDigits lowercase hex digits,
// the suffix. A writer's temporary file: a cache file's name, ".", as many
// hex digits again, the temporary suffix. GridCacheFile and WriteGridCache
// make the names, TrimGridCache recognises them.
inline constexpr std::string_view kGridCachePrefix = "grid-";
inline constexpr std::string_view kGridCacheSuffix = ".bin";
inline constexpr std::string_view kGridCacheTemporarySuffix = ".tmp";
inline constexpr std::size_t kGridCacheDigits = 16;

// Whether name is a cache file's name: "grid-", 16 lowercase hex digits,
// ".bin".
bool IsGridCacheName(const std::filesystem::path& name);

// Marks cacheFile as used now (its modification time, which nothing else
// reads), so that trimming takes it last. Failing is harmless: the file is
// then taken by the time it was written.
void MarkGridCacheUsed(const std::filesystem::path& cacheFile);

// Removes cache files of folder, least recently used first (the oldest
// modification time; of equal times, the first name), until those left take
// at most room bytes. keep always stays, whatever its size. Only regular
// files under a cache file's name are ever removed, and writers' temporary
// files (a cache file's name, then ".<hex>.tmp") older than
// kGridCacheStaleTemporary; nothing else of the folder is touched. A file
// that cannot be removed (on Windows, one mapped by a program running) is
// passed over, and a folder that cannot be read is left as it is.
void TrimGridCache(const std::filesystem::path& folder, std::uintmax_t room, const std::filesystem::path& keep);

}  // namespace tenkova
