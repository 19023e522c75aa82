#include "common/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tenkova {

namespace {

constexpr std::string_view kTemporaryPrefix = ".tenkova-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
// Names tried before giving up; a clash of 64 random bits is never expected.
constexpr int kTemporaryAttempts = 64;

std::filesystem::path TemporaryName() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device random;
  const std::uint64_t bits = (static_cast<std::uint64_t>(random()) << 32) ^ random();
  std::string name(kTemporaryPrefix);
  for (std::size_t k = 0; k < kTemporaryDigits; ++k) name += kHex[(bits >> (4 * k)) & 0xF];
  name += kTemporarySuffix;
  return std::filesystem::path(name);
}

#ifndef _WIN32
// The folder of a path, "." for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}
#endif

std::error_code FileExists() { return std::make_error_code(std::errc::file_exists); }

// A failure of the C library (fflush), which sets errno on every system.
std::error_code ErrnoError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

#ifdef _WIN32

std::error_code LastError() {
  const DWORD code = ::GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return FileExists();
  return std::error_code(static_cast<int>(code), std::system_category());
}

// FILETIME: 100 ns steps since 1601; the figure kept is nanoseconds since 1970.
constexpr std::int64_t kFiletimeOf1970 = 116444736000000000LL;

std::int64_t FromFiletime(const FILETIME& time) {
  const std::int64_t steps =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (steps - kFiletimeOf1970) * 100;
}

std::error_code FromHandle(HANDLE handle, FileInfo& info) {
  BY_HANDLE_FILE_INFORMATION data;
  if (!::GetFileInformationByHandle(handle, &data)) return LastError();
  info = FileInfo();
  info.device = data.dwVolumeSerialNumber;
  info.index = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.modified = FromFiletime(data.ftLastWriteTime);
  info.mode = data.dwFileAttributes;
  info.links = data.nNumberOfLinks;
  // A reparse point is a link only with a link's tag: files kept by a
  // cloud service (OneDrive) are reparse points too, and ordinary files.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
      info.symlink = tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
    }
  }
  info.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 && !info.symlink;
  return {};
}

std::error_code InspectPath(const std::filesystem::path& path, FileInfo& info, DWORD flags) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const std::error_code error = FromHandle(handle, info);
  ::CloseHandle(handle);
  return error;
}

HANDLE HandleOf(std::FILE* file) { return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))); }

#else

std::error_code LastError() {
  const int code = errno ? errno : EIO;
  if (code == EEXIST) return FileExists();
  return std::error_code(code, std::generic_category());
}

FileInfo FromStat(const struct stat& st) {
  FileInfo info;
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.index = static_cast<std::uint64_t>(st.st_ino);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.links = static_cast<std::uint64_t>(st.st_nlink);
  info.regular = S_ISREG(st.st_mode);
  info.symlink = S_ISLNK(st.st_mode);
  return info;
}

#endif

}  // namespace

std::error_code InspectFile(const std::filesystem::path& path, FileInfo& info) {
#ifdef _WIN32
  return InspectPath(path, info, 0);
#else
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return LastError();
  info = FromStat(st);
  return {};
#endif
}

std::error_code InspectEntry(const std::filesystem::path& path, FileInfo& info) {
#ifdef _WIN32
  return InspectPath(path, info, FILE_FLAG_OPEN_REPARSE_POINT);
#else
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return LastError();
  info = FromStat(st);
  return {};
#endif
}

std::error_code InspectOpenFile(std::FILE* file, FileInfo& info) {
#ifdef _WIN32
  return FromHandle(HandleOf(file), info);
#else
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0) return LastError();
  info = FromStat(st);
  return {};
#endif
}

bool IsMissing(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory) return true;
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    return error.value() == ERROR_FILE_NOT_FOUND || error.value() == ERROR_PATH_NOT_FOUND;
  }
#endif
  return false;
}

bool IsTemporaryFileName(const std::filesystem::path& name) {
  const std::string text = name.filename().string();
  if (text.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size()) return false;
  if (!text.starts_with(kTemporaryPrefix) || !text.ends_with(kTemporarySuffix)) return false;
  for (std::size_t k = 0; k < kTemporaryDigits; ++k) {
    const char c = text[kTemporaryPrefix.size() + k];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

#if !defined(_WIN32) && defined(O_TMPFILE)
namespace {

constexpr int kNameTaken = -2;
constexpr int kNoUnnamedFiles = -3;

// A new file made in folder without a name (O_TMPFILE) and then given the
// name path, which must name nothing (linkat never replaces): its
// descriptor; kNameTaken when the name exists, kNoUnnamedFiles where the
// system or the file system makes no such files (or there is no /proc to
// name one through), else -1 with errno set.
int UnnamedFile(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return kNoUnnamedFiles;
    return -1;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    // Written through its name from here on, as a file made with one is
    // (what watches the folder sees the name), once the name is known to
    // lead to this file.
    const int named = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat made;
    struct stat found;
    const bool same = named >= 0 && ::fstat(descriptor, &made) == 0 && ::fstat(named, &found) == 0 &&
                      made.st_dev == found.st_dev && made.st_ino == found.st_ino;
    ::close(descriptor);
    if (same) return named;
    if (named >= 0) ::close(named);
    errno = EEXIST;  // another program put a file of its own at the name
    return kNameTaken;
  }
  const int code = errno;
  ::close(descriptor);  // the file had no name: it is gone
  errno = code;
  if (code == EEXIST) return kNameTaken;
  if (code == ENOENT && ::access("/proc/self/fd", F_OK) != 0) return kNoUnnamedFiles;
  if (code == EPERM || code == EOPNOTSUPP || code == EXDEV) return kNoUnnamedFiles;
  return -1;
}

}  // namespace
#endif

std::error_code CreateTemporaryFile(const std::filesystem::path& folder, TemporaryFile& temporary) {
  temporary = TemporaryFile();
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
#if !defined(_WIN32) && defined(O_TMPFILE)
  bool unnamedFiles = true;
#endif
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::filesystem::path path = base / TemporaryName();
#ifdef _WIN32
    // Hidden until it takes the place of a file, which gives it that file's
    // attributes (KeepAttributes).
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const std::error_code error = LastError();
      if (error == std::errc::file_exists) continue;
      return error;
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
      ::CloseHandle(handle);
      ::DeleteFileW(path.c_str());
      return std::error_code(EMFILE, std::generic_category());
    }
    std::FILE* file = ::_fdopen(descriptor, "w+b");
    if (!file) {
      const std::error_code error(errno ? errno : ENOMEM, std::generic_category());
      ::_close(descriptor);
      ::DeleteFileW(path.c_str());
      return error;
    }
#else
    int descriptor = -1;
#ifdef O_TMPFILE
    // Made without a name first, then named: the folder is locked only
    // for the naming, not while the file system looks for a free inode
    // (which can take long where it passes over inodes freed a moment
    // ago), so that the files of a folder run are made side by side.
    if (unnamedFiles) {
      descriptor = UnnamedFile(base, path);
      if (descriptor == kNameTaken) continue;
      if (descriptor == kNoUnnamedFiles) {
        unnamedFiles = false;
        descriptor = -1;
      } else if (descriptor < 0) {
        return LastError();
      }
    }
#endif
    if (descriptor < 0) descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      const std::error_code error = LastError();
      if (error == std::errc::file_exists) continue;
      return error;
    }
    std::FILE* file = ::fdopen(descriptor, "w+b");
    if (!file) {
      const std::error_code error = LastError();
      ::close(descriptor);
      ::unlink(path.c_str());
      return error;
    }
#endif
    temporary.file = file;
    temporary.path = path;
    return {};
  }
  return FileExists();
}

std::error_code SyncFile(std::FILE* file) {
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) return ErrnoError();
#ifdef _WIN32
  if (!::FlushFileBuffers(HandleOf(file))) return LastError();
#else
  if (::fsync(::fileno(file)) != 0) return LastError();
#endif
  return {};
}

void StartWriteBack(std::FILE* file) {
  if (std::fflush(file) != 0) return;
#ifdef __linux__
  ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified) {
  errno = 0;
  if (std::fflush(file) != 0) return ErrnoError();  // no later write may change the time
#ifdef _WIN32
  // The attributes a file can be given; the others describe what it is.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};  // a time of 0 stays as it is
  basic.FileAttributes = original.mode & kSettable;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (keepModified) basic.LastWriteTime.QuadPart = original.modified / 100 + kFiletimeOf1970;
  if (!::SetFileInformationByHandle(HandleOf(file), FileBasicInfo, &basic, sizeof basic)) return LastError();
#else
  const int descriptor = ::fileno(file);
  // The owner first: giving a file another owner may clear its set-user-ID
  // bits, which fchmod then sets again. Only root may give a file to
  // another user, and only a member of the group to that group: a file
  // that cannot keep its owner or group is still written, as this user's.
  if (::fchown(descriptor, original.owner, original.group) != 0) {
    if (::fchown(descriptor, static_cast<uid_t>(-1), original.group) != 0) {
      // Kept as this user's and this user's group.
    }
  }
  if (::fchmod(descriptor, static_cast<mode_t>(original.mode & 07777)) != 0) return LastError();
  if (keepModified) {
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = static_cast<time_t>(original.modified / 1000000000);
    times[1].tv_nsec = static_cast<long>(original.modified % 1000000000);
    if (times[1].tv_nsec < 0) {
      times[1].tv_nsec += 1000000000;
      times[1].tv_sec -= 1;
    }
    if (::futimens(descriptor, times) != 0) return LastError();
  }
#endif
  return {};
}

std::error_code GiveNewFilePermissions(std::FILE* file) {
  errno = 0;
  if (std::fflush(file) != 0) return ErrnoError();
#ifdef _WIN32
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(HandleOf(file), FileBasicInfo, &basic, sizeof basic)) return LastError();
#else
  const mode_t mask = ::umask(0);  // read by setting it; set back at once
  ::umask(mask);
  if (::fchmod(::fileno(file), static_cast<mode_t>(0666 & ~mask)) != 0) return LastError();
#endif
  return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
  (void)folder;
  return {};
#else
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  std::error_code error;
  // Some file systems cannot sync a folder (EINVAL): their renames are as
  // durable as they make them.
  if (::fsync(descriptor) != 0 && errno != EINVAL) error = LastError();
  ::close(descriptor);
  return error;
#endif
}

#ifndef _WIN32
namespace {

std::error_code SyncFolders(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path toFolder = FolderOf(to);
  std::error_code error = SyncFolder(toFolder);
  const std::filesystem::path fromFolder = FolderOf(from);
  if (!error && fromFolder != toFolder) error = SyncFolder(fromFolder);
  return error;
}

}  // namespace
#endif

std::error_code ReplaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  return {};
#else
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return SyncFolders(from, to);
#endif
}

FormerContents& FormerContents::operator=(FormerContents&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

void FormerContents::Close() {
#ifndef _WIN32
  if (descriptor_ >= 0) ::close(descriptor_);
#endif
  descriptor_ = -1;
}

std::error_code ReplaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                                  FormerContents& former) {
  former.Close();
#ifndef _WIN32
  // Only an ordinary file is opened: opening a device can do something of
  // its own (a tape rewinds when it is closed). O_NONBLOCK: a FIFO put at to
  // after the look never holds the replace up; anything but an ordinary
  // file is let go at once.
  struct stat entry {};
  const int descriptor = ::lstat(to.c_str(), &entry) == 0 && S_ISREG(entry.st_mode)
                             ? ::open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                             : -1;
  if (descriptor >= 0) {
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
      former.descriptor_ = descriptor;
    } else {
      ::close(descriptor);
    }
  }
#endif
  const std::error_code error = ReplaceAtomically(from, to);
  if (error) former.Close();
  return error;
}

std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails when to exists.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return LastError();
  return {};
#else
#ifdef __linux__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return SyncFolders(from, to);
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastError();
#endif
  // A file system without that rename: a second name made by link (which
  // fails on any existing name and never follows a link there), then the
  // first removed.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) return LastError();
    return SyncFolders(from, to);
  }
  if (errno == EEXIST) return FileExists();
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return LastError();
  // Nor hard links (FAT, some network shares): look, then rename. Another
  // program could still put a name there in between.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return FileExists();
  if (errno != ENOENT) return LastError();
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return SyncFolders(from, to);
#endif
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
#ifdef _WIN32
  // A file that no second handle may open, deleted by the system when its
  // handle closes, also when the process is killed.
  const std::filesystem::path lockFile = path / FolderLockFileName();
  const HANDLE handle = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    handle_ = handle;
    state_ = State::Held;
    return;
  }
  const DWORD code = ::GetLastError();
  error_ = std::error_code(static_cast<int>(code), std::system_category());
  // A lock file being deleted by the run that held it refuses access.
  const bool exists = ::GetFileAttributesW(lockFile.c_str()) != INVALID_FILE_ATTRIBUTES;
  state_ =
      code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && exists) ? State::Busy : State::Unavailable;
#else
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) {
    error_ = LastError();
    return;
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  const int code = errno;
  error_ = std::error_code(code, std::generic_category());
  state_ = code == EWOULDBLOCK ? State::Busy : State::Unavailable;
  ::close(descriptor_);
  descriptor_ = -1;
#endif
}

FolderLock::~FolderLock() {
#ifdef _WIN32
  if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
#else
  if (descriptor_ >= 0) ::close(descriptor_);  // releases the lock
#endif
}

std::filesystem::path FolderLockFileName() {
#ifdef _WIN32
  return std::filesystem::path(L".tenkova.lock");
#else
  return {};
#endif
}

namespace {

// How often a FileLock asks again while another holds it: its holders keep
// it for a read or an append of a few kilobytes.
constexpr std::chrono::milliseconds kLockRetry{2};

}  // namespace

FileLock::FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
#ifdef _WIN32
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_ = LastError();
    return;
  }
  for (;;) {
    OVERLAPPED where{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
      handle_ = handle;
      state_ = State::Held;
      return;
    }
    const DWORD code = ::GetLastError();
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
      error_ = std::error_code(static_cast<int>(code), std::system_category());
      ::CloseHandle(handle);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kLockRetry);
  }
  ::CloseHandle(handle);
  error_ = std::make_error_code(std::errc::resource_unavailable_try_again);
  state_ = State::TimedOut;
#else
  descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor_ < 0) {
    error_ = LastError();
    return;
  }
  for (;;) {
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
      state_ = State::Held;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = LastError();
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = std::make_error_code(std::errc::resource_unavailable_try_again);
      state_ = State::TimedOut;
      break;
    }
    std::this_thread::sleep_for(kLockRetry);
  }
  ::close(descriptor_);
  descriptor_ = -1;
#endif
}

FileLock::~FileLock() {
#ifdef _WIN32
  if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));  // releases the lock
#else
  if (descriptor_ >= 0) ::close(descriptor_);
#endif
}

std::error_code AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
#ifdef _WIN32
  const HANDLE handle =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  std::error_code error;
  LARGE_INTEGER none{};
  if (!::SetFilePointerEx(handle, none, nullptr, FILE_END)) error = LastError();
  while (!error && !bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      error = LastError();
      break;
    }
    bytes.remove_prefix(written);
  }
  if (!error && !::FlushFileBuffers(handle)) error = LastError();
  ::CloseHandle(handle);
  return error;
#else
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return LastError();
  std::error_code error;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (!error && ::fsync(descriptor) != 0) error = LastError();
  if (::close(descriptor) != 0 && !error) error = LastError();
  return error;
#endif
}

}  // namespace tenkova
