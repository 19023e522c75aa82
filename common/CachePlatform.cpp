#include "common/CachePlatform.h"

#include <cstdlib>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace tenkova {

#ifdef _WIN32

namespace {

// An environment variable through the wide API (a user name in Japanese
// would not survive the ANSI code page); none when it is not set.
std::optional<std::wstring> Environment(const wchar_t* name) {
  const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) {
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
  if (const auto own = Environment(L"TENKOVA_CACHE_DIR")) {
    if (own->empty()) return std::nullopt;
    return std::filesystem::path(*own);
  }
  const auto local = Environment(L"LOCALAPPDATA");
  if (!local || local->empty()) return std::nullopt;
  return std::filesystem::path(*local) / L"tenkova" / L"cache";
}

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0) {
    ::CloseHandle(file);
    return nullptr;
  }
  const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ::CloseHandle(file);
  if (!mapping) return nullptr;
  void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ::CloseHandle(mapping);  // the view keeps the mapping alive
  if (!view) return nullptr;
  return std::unique_ptr<MappedFile>(
      new MappedFile(static_cast<const unsigned char*>(view), static_cast<std::size_t>(size.QuadPart)));
}

MappedFile::~MappedFile() { ::UnmapViewOfFile(data_); }

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

std::optional<std::filesystem::path> UserCacheFolder() {
  if (const char* own = std::getenv(kCacheFolderVariable)) {
    if (*own == '\0') return std::nullopt;
    return std::filesystem::path(own);
  }
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "tenkova";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home == '\0') return std::nullopt;
  return std::filesystem::path(home) / ".cache" / "tenkova";
}

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    ::close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (view == MAP_FAILED) return nullptr;
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const unsigned char*>(view), size));
}

MappedFile::~MappedFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }

bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

}  // namespace tenkova
