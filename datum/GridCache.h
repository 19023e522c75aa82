#pragma once
// The grid cache: a binary image of a loaded parameter file (its rows and
// built index) kept in the user's cache folder, so that a later load of the
// same file maps it into memory instead of reading the text again.
//
// A cache file is only ever used when every check holds: its own format,
// the identity of the parameter file it was made from (size, times, file
// number: the file as it is now, see GridCacheKey), the hash of its payload
// (XXH3-128), and the consistency of every index entry. Anything else (a changed,
// truncated, corrupted or foreign file) is passed over and the text is read
// as without a cache; the cache is then written anew. Cache files are
// written to a temporary name and renamed into place, so that runs at the
// same time never see half a cache. A cache folder that cannot be used
// never stops a load.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/CachePlatform.h"
#include "common/ContentHash.h"
#include "datum/GridCacheRoom.h"
#include "datum/GridParameterTable.h"
#include "datum/LoadParameterFile.h"

namespace tenkova {

// What a cache must match of its parameter file: the file's identity as it
// was read (size, modification and change times, volume and file number)
// and the hash of the bytes the table was read from; and of the program
// that made it, its file's identity (another build or version of the
// program may read a text otherwise, or refuse it). A file changed less
// than kSettleTime before it was read (or dated in the future) may change
// again within one tick of a coarse file clock without a new identity; its
// cache then has its content hashed again at every use (verifyContent),
// until a use after the file has settled writes the cache anew without it.
struct GridCacheKey {
  FileIdentity identity;
  Hash128 contentHash;
  bool verifyContent = false;
  FileIdentity program;
};
inline constexpr std::int64_t kSettleTime = 2000000000;  // nanoseconds (FAT's clock ticks in two seconds)

// The cache file of a parameter file in folder: one per path (named by a
// hash of the absolute path), replaced whenever that file is loaded anew.
std::filesystem::path GridCacheFile(const std::filesystem::path& folder, const std::filesystem::path& parameterFile);

// The table of cacheFile when it passes every check for parameterFile, whose
// identity is now, and for this program; null otherwise. made receives the
// key it was made with.
std::unique_ptr<GridParameterTable> ReadGridCache(const std::filesystem::path& cacheFile,
                                                  const std::filesystem::path& parameterFile,
                                                  const FileIdentity& now, GridCacheKey* made = nullptr);

// Writes table's image for key to cacheFile (creating its folder), through a
// temporary file renamed into place. False when it could not; nothing is
// left behind then but what was there before.
bool WriteGridCache(const std::filesystem::path& cacheFile, const GridParameterTable& table, const GridCacheKey& key);

// ReadParameterFile with the cache in cacheFolder (none: no cache): the
// cache's table when it fits the file as it is, else the text read and, when
// the file kept its identity while it was read, the cache written.
// Refusals are those of ReadParameterFile.
// A cache used is marked so (MarkGridCacheUsed); after a cache is written,
// the folder's other caches are trimmed to room (TrimGridCache).
// now: the time of the load on FileClockNow's clock (the tests move it on).
ParameterFileLoad LoadParameterFileCached(const std::filesystem::path& parameterFile,
                                          const std::optional<std::filesystem::path>& cacheFolder,
                                          std::optional<std::int64_t> now = std::nullopt,
                                          std::uintmax_t room = kGridCacheRoom);

}  // namespace tenkova
