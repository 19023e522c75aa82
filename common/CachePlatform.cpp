/*
 * Implements the folder lookup, file mapping, file identity, clock and replacement twice, once on
 * the Windows API and once on POSIX calls; the build picks one half. Folder lookups try the
 * program's own variable first and then the user's standard folders, and only compose a path
 * without creating it. Times from both halves pass through a Nanoseconds helper, so the results of
 * IdentifyFile and FileClockNow can be compared with each other. Failures come back as none, null
 * or false, without a message.
 */
#include "common/CachePlatform.h"

#include <cstdlib>
#include <string>
#include <string_view>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#endif

namespace tenkova {

#ifdef _WIN32

namespace {

// An environment variable through the wide API (a user name in Japanese
// would not survive the ANSI code page); none when it is not set.
std::optional<std::wstring> Environment(const wchar_t* name) {
  // With no buffer the call returns the length including the closing null, and with one it returns
  // the length without it. For "abc" that is 4, then 3, so the resize below drops the null.
  const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) {
    // Only this error means the variable is not set; any other zero result is passed on as an
    // empty value.
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(length, L'\0');
  const DWORD written = ::GetEnvironmentVariableW(name, value.data(), length);
  value.resize(written);
  return value;
}

}  // namespace

std::optional<std::filesystem::path> UserCacheFolder() {
  // A wide copy of kCacheFolderVariable's text; the two must stay the same.
  if (const auto own = Environment(L"TENKOVA_CACHE_DIR")) {
    if (own->empty()) return std::nullopt;
    return std::filesystem::path(*own);
  }
  const auto local = Environment(L"LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return std::filesystem::path(*local) / L"tenkova" / L"cache";
}

std::optional<std::filesystem::path> UserLedgerFolder() {
  if (const auto own = Environment(L"TENKOVA_LEDGER_DIR")) {
    // The wide form of kNoLedger, which must change together with it.
    if (own->empty() || *own == L"off") return std::nullopt;
    return std::filesystem::path(*own);
  }
  const auto local = Environment(L"LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return std::filesystem::path(*local) / L"tenkova";
}

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
  // Sharing delete access lets another process rename over or delete the file while it is open
  // here. Write access is not shared, so a file that someone holds open for writing is not mapped.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  // Windows cannot map an empty file, so it is refused before the attempt.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0) {
    ::CloseHandle(file);
    return nullptr;
  }
  const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ::CloseHandle(file);
  if (!mapping) return nullptr;
  // A length of 0 maps the whole file.
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ::CloseHandle(mapping);  // the view keeps the mapping alive
  if (!view) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<MappedFile>(
      new MappedFile(static_cast<const unsigned char*>(view), static_cast<std::size_t>(size.QuadPart)));
}

// Open has closed both handles, so this releases the last hold on the mapping.
MappedFile::~MappedFile() { ::UnmapViewOfFile(data_); }

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, where a copy would let readers
  // see a part of the file.
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

namespace {

// 100-nanosecond steps since 1601 to nanoseconds since 1970.
constexpr std::int64_t kSteps1601To1970 = 116444736000000000LL;
// One second is 10000000 steps, so 116444736010000000 becomes 1000000000.
std::int64_t Nanoseconds(std::int64_t steps) { return (steps - kSteps1601To1970) * 100; }
std::int64_t Steps(const FILETIME& t) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path) {
  // Asks for attributes only and shares everything, so a file that another program is writing can
  // still be identified.
  const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  // Two queries are needed because the first structure has no change time. Both use the same
  // handle and so describe the same file, even if the name is replaced meanwhile.
  const bool known = ::GetFileInformationByHandle(file, &info) &&
                     ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  ::CloseHandle(file);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  FileIdentity id;
  id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  id.modified = Nanoseconds(Steps(info.ftLastWriteTime));
  id.changed = Nanoseconds(basic.ChangeTime.QuadPart);
  id.volume = info.dwVolumeSerialNumber;
  id.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return id;
}

std::optional<FileIdentity> ProgramIdentity() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A name that does not fit is cut and the buffer size returned, so only a smaller length
    // proves the name is whole. Otherwise the buffer doubles, from 260 to 520 and so on, and the
    // call is repeated.
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  return IdentifyFile(std::filesystem::path(name));
}

std::int64_t FileClockNow() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return Nanoseconds(Steps(now));
}

#else

std::optional<std::filesystem::path> UserCacheFolder() {
  if (const char* own = std::getenv(kCacheFolderVariable)) {
    if (*own == '\0') return std::nullopt;
    return std::filesystem::path(own);
  }
  // A relative path here is passed over, not refused: the lookup goes on to HOME.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "tenkova";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home == '\0') return std::nullopt;
  return std::filesystem::path(home) / ".cache" / "tenkova";
}

std::optional<std::filesystem::path> UserLedgerFolder() {
  if (const char* own = std::getenv(kLedgerFolderVariable)) {
    // Both the empty value and kNoLedger end the lookup here, without falling back to the user's
    // folders.
    if (*own == '\0' || std::string_view(own) == kNoLedger) return std::nullopt;
    return std::filesystem::path(own);
  }
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "tenkova";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home == '\0') return std::nullopt;
  return std::filesystem::path(home) / ".local" / "state" / "tenkova";
}

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO under the name must not hold the run (it is then
  // refused as no regular file).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info;
  // Looks at the open descriptor, not the path, so the checked file is the one mapped even if the
  // name is replaced in between. An empty file is refused because mmap rejects a length of 0.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    ::close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // MAP_POPULATE reads the file in during this call, which spares later reads most of the page
  // faults.
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  // mmap reports failure with MAP_FAILED, which is not null.
  if (view == MAP_FAILED) return nullptr;
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const unsigned char*>(view), size));
}

MappedFile::~MappedFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  // rename replaces an existing file in one step, but fails between file systems.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  // The seconds are widened before multiplying, so a 32-bit time_t does not overflow. 1 s and 5 ns
  // give 1000000005.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path) {
  struct stat info;
  // stat follows symbolic links, so the identity is that of the file a link leads to.
  // ProgramIdentity relies on this.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileIdentity id;
  id.size = static_cast<std::uint64_t>(info.st_size);
  id.modified = Nanoseconds(info.st_mtim);
  id.changed = Nanoseconds(info.st_ctim);
  id.volume = static_cast<std::uint64_t>(info.st_dev);
  id.file = static_cast<std::uint64_t>(info.st_ino);
  return id;
}

// On Linux this link leads to the running program's own file, however the program was started.
std::optional<FileIdentity> ProgramIdentity() { return IdentifyFile("/proc/self/exe"); }

std::int64_t FileClockNow() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The same conversion as for the file times, which count from the same 1970 start.
  return Nanoseconds(now);
}

#endif

}  // namespace tenkova
