#include "datum/GridCache.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "common/CachePlatform.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

// The image's format. Raise kFormatVersion whenever the layout below, the
// table's index, or what the loader makes of a parameter file's text
// changes (what it accepts or refuses included): a cache made by another
// version is then passed over instead of trusted.
constexpr std::array<char, 8> kMagic = {'T', 'e', 'n', 'k', 'o', 'v', 'a', 'G'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kByteOrderMark = 0x01020304;  // reads otherwise on a machine of the other byte order

// The sections of the payload, in this order, each padded to a multiple of
// eight bytes: meshCode, values, blockOf, meshRows, slots, duplicates.
constexpr std::size_t kSections = 6;
constexpr std::array<std::size_t, kSections> kElementSize = {
    sizeof(std::int32_t), sizeof(GridParameterTable::Shift), sizeof(std::int32_t),
    sizeof(std::int32_t), sizeof(GridParameterTable::Entry), sizeof(GridParameterTable::Entry)};
// No section of a table of at most 500,000 rows comes near this many
// elements; a count above it is damage.
constexpr std::uint64_t kMostElements = std::uint64_t{1} << 28;

struct Header {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t byteOrder;
  // The key: the parameter file's identity and content hash.
  std::uint64_t fileSize;
  std::int64_t fileModified;
  std::int64_t fileChanged;
  std::uint64_t fileVolume;
  std::uint64_t fileNumber;
  std::uint64_t contentHashLow;
  std::uint64_t contentHashHigh;
  // The program that made it.
  std::uint64_t programSize;
  std::int64_t programModified;
  std::int64_t programChanged;
  std::uint64_t programVolume;
  std::uint64_t programNumber;
  std::uint32_t verifyContent;
  std::uint32_t shift;
  std::array<std::uint64_t, kSections> count;
  std::uint64_t payloadSize;
  std::uint64_t payloadHashLow;
  std::uint64_t payloadHashHigh;
  std::uint64_t headerHash;  // XXH3-64 of the header's bytes before it
};
static_assert(sizeof(Header) == 200 && sizeof(Header) % 8 == 0, "sections start eight-byte aligned");

constexpr std::size_t Padded(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

std::uint64_t HeaderHash(const Header& h) { return HashBytes64(&h, offsetof(Header, headerHash)); }

// The image's sections as bytes, in order.
std::array<std::pair<const void*, std::size_t>, kSections> SectionsOf(const GridParameterTable::Image& image) {
  return {{{image.meshCode.data(), image.meshCode.size()},
           {image.values.data(), image.values.size()},
           {image.blockOf.data(), image.blockOf.size()},
           {image.meshRows.data(), image.meshRows.size()},
           {image.hashSlots.data(), image.hashSlots.size()},
           {image.duplicates.data(), image.duplicates.size()}}};
}

template <typename T>
std::span<const T> SectionAt(const unsigned char* payload, std::size_t offset, std::uint64_t count) {
  return {reinterpret_cast<const T*>(payload + offset), static_cast<std::size_t>(count)};
}

std::string Hex(std::uint64_t value) {
  static_assert(kGridCacheDigits == 16, "a 64-bit value in hex");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(kGridCacheDigits, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

}  // namespace

std::filesystem::path GridCacheFile(const std::filesystem::path& folder, const std::filesystem::path& parameterFile) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(parameterFile, error);
  if (error) absolute = parameterFile;
  const std::string name = PathToUtf8(absolute.lexically_normal());
  std::string file(kGridCachePrefix);
  file += Hex(HashBytes64(name.data(), name.size()));
  file += kGridCacheSuffix;
  return folder / file;
}

std::unique_ptr<GridParameterTable> ReadGridCache(const std::filesystem::path& cacheFile,
                                                  const std::filesystem::path& parameterFile,
                                                  const FileIdentity& now, GridCacheKey* made) {
  std::unique_ptr<MappedFile> map = MappedFile::Open(cacheFile);
  if (!map || map->size() < sizeof(Header)) return nullptr;
  Header h;
  std::memcpy(&h, map->data(), sizeof h);
  if (h.magic != kMagic || h.version != kFormatVersion || h.byteOrder != kByteOrderMark ||
      h.headerHash != HeaderHash(h)) {
    return nullptr;
  }
  GridCacheKey key;
  key.identity = {h.fileSize, h.fileModified, h.fileChanged, h.fileVolume, h.fileNumber};
  key.contentHash = {h.contentHashLow, h.contentHashHigh};
  key.verifyContent = h.verifyContent != 0;
  key.program = {h.programSize, h.programModified, h.programChanged, h.programVolume, h.programNumber};
  const std::optional<FileIdentity> program = ProgramIdentity();
  if (key.identity != now || !program || key.program != *program) return nullptr;
  const std::size_t payloadSize = map->size() - sizeof(Header);
  if (h.payloadSize != payloadSize) return nullptr;
  std::array<std::size_t, kSections> offset{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kSections; ++i) {
    if (h.count[i] > kMostElements) return nullptr;
    offset[i] = at;
    at += Padded(static_cast<std::size_t>(h.count[i]) * kElementSize[i]);
  }
  if (at != payloadSize) return nullptr;
  const unsigned char* payload = map->data() + sizeof(Header);
  if (HashBytes128(payload, payloadSize) != Hash128{h.payloadHashLow, h.payloadHashHigh}) return nullptr;
  if (key.verifyContent && HashFile(parameterFile) != std::optional<Hash128>(key.contentHash)) return nullptr;

  GridParameterTable::Image image;
  image.meshCode = SectionAt<std::int32_t>(payload, offset[0], h.count[0]);
  image.values = SectionAt<GridParameterTable::Shift>(payload, offset[1], h.count[1]);
  image.blockOf = SectionAt<std::int32_t>(payload, offset[2], h.count[2]);
  image.meshRows = SectionAt<std::int32_t>(payload, offset[3], h.count[3]);
  image.hashSlots = SectionAt<GridParameterTable::Entry>(payload, offset[4], h.count[4]);
  image.duplicates = SectionAt<GridParameterTable::Entry>(payload, offset[5], h.count[5]);
  image.shift = h.shift;
  auto table = GridParameterTable::FromImage(image, std::shared_ptr<const MappedFile>(std::move(map)));
  if (table && made) *made = key;
  return table;
}

bool WriteGridCache(const std::filesystem::path& cacheFile, const GridParameterTable& table, const GridCacheKey& key) {
  const GridParameterTable::Image image = table.View();
  const auto sections = SectionsOf(image);
  Header h{};
  h.magic = kMagic;
  h.version = kFormatVersion;
  h.byteOrder = kByteOrderMark;
  h.fileSize = key.identity.size;
  h.fileModified = key.identity.modified;
  h.fileChanged = key.identity.changed;
  h.fileVolume = key.identity.volume;
  h.fileNumber = key.identity.file;
  h.contentHashLow = key.contentHash.low;
  h.contentHashHigh = key.contentHash.high;
  h.programSize = key.program.size;
  h.programModified = key.program.modified;
  h.programChanged = key.program.changed;
  h.programVolume = key.program.volume;
  h.programNumber = key.program.file;
  h.verifyContent = key.verifyContent ? 1 : 0;
  h.shift = image.shift;
  static constexpr unsigned char kZeros[8] = {};
  ContentHasher payloadHash;
  for (std::size_t i = 0; i < kSections; ++i) {
    h.count[i] = sections[i].second;
    const std::size_t bytes = sections[i].second * kElementSize[i];
    payloadHash.Add(sections[i].first, bytes);
    payloadHash.Add(kZeros, Padded(bytes) - bytes);
    h.payloadSize += Padded(bytes);
  }
  const Hash128 payload = payloadHash.Result();
  h.payloadHashLow = payload.low;
  h.payloadHashHigh = payload.high;
  h.headerHash = HeaderHash(h);

  std::error_code error;
  std::filesystem::create_directories(cacheFile.parent_path(), error);
  // A name of its own for every writer: runs at the same time never write
  // into one another's file, and the rename puts a whole one in place.
  std::random_device random;
  const std::uint64_t tag = (std::uint64_t{random()} << 32) ^ random() ^
                            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::filesystem::path temporary = cacheFile;
  temporary += ".";
  temporary += Hex(tag);
  temporary += kGridCacheTemporarySuffix;
  std::FILE* file = OpenFile(temporary, "wb");
  if (!file) return false;
  bool written = std::fwrite(&h, sizeof h, 1, file) == 1;
  for (std::size_t i = 0; written && i < kSections; ++i) {
    const std::size_t bytes = sections[i].second * kElementSize[i];
    written = (bytes == 0 || std::fwrite(sections[i].first, bytes, 1, file) == 1) &&
              (Padded(bytes) == bytes || std::fwrite(kZeros, Padded(bytes) - bytes, 1, file) == 1);
  }
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written || !ReplaceFileWith(temporary, cacheFile)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

namespace {

// Whether a file of this identity, read at readAt, may still change within
// one tick of its clock.
bool Unsettled(const FileIdentity& identity, std::int64_t readAt) {
  return identity.changed >= readAt - kSettleTime || identity.modified >= readAt - kSettleTime;
}

}  // namespace

ParameterFileLoad LoadParameterFileCached(const std::filesystem::path& parameterFile,
                                          const std::optional<std::filesystem::path>& cacheFolder,
                                          std::optional<std::int64_t> now, std::uintmax_t room) {
  if (!cacheFolder) return ReadParameterFile(parameterFile);
  const std::int64_t readAt = now ? *now : FileClockNow();
  const std::optional<FileIdentity> before = IdentifyFile(parameterFile);
  const std::filesystem::path cacheFile = GridCacheFile(*cacheFolder, parameterFile);
  if (before) {
    // Marked before it is mapped, so that no mapping of this program's
    // stands in the way of setting its time on Windows.
    MarkGridCacheUsed(cacheFile);
    GridCacheKey made;
    std::unique_ptr<GridParameterTable> table = ReadGridCache(cacheFile, parameterFile, *before, &made);
    // A cache with the content check whose file has settled since: read the
    // text once more, and the cache is written without it (not from the
    // table in hand: on Windows a mapped file cannot be replaced).
    if (table && made.verifyContent && !Unsettled(*before, readAt)) table.reset();
    if (table) {
      ParameterFileLoad load;
      load.table = std::move(table);
      load.contentHash = made.contentHash;
      load.fromCache = true;
      return load;
    }
  }
  ParameterFileLoad load = ReadParameterFile(parameterFile);
  // Only a table read from a file that kept its identity throughout goes
  // into the cache, keyed by that identity and the bytes read.
  const std::optional<FileIdentity> after = load.table ? IdentifyFile(parameterFile) : std::nullopt;
  const std::optional<FileIdentity> program = ProgramIdentity();
  if (before && after && *before == *after && program) {
    if (WriteGridCache(cacheFile, *load.table, {*before, load.contentHash, Unsettled(*before, readAt), *program})) {
      TrimGridCache(*cacheFolder, room, cacheFile);
    }
  }
  return load;
}

}  // namespace tenkova
