#pragma once
// The system calls of a safe save, one small platform file: what a file is
// (its identity, size, time and permissions), temporary files created
// exclusively beside the file they will replace, data forced to the disk,
// the atomic replace of a file, a rename that never replaces anything, a
// folder lock that dies with the process, and for the ledger of
// conversions a lock that several processes wait for in turn and an append
// that adds its bytes whole.
//
// POSIX: open with O_EXCL | O_NOFOLLOW, fsync of the file and of its folder,
// rename, renameat2(RENAME_NOREPLACE) (or link and unlink), flock on the
// folder. Windows: CreateFileW with CREATE_NEW, FlushFileBuffers,
// MoveFileExW with MOVEFILE_WRITE_THROUGH (with MOVEFILE_REPLACE_EXISTING for
// the replace, without it for the rename that replaces nothing), and a lock
// file opened without sharing and deleted when its handle closes.
//
// Failures come back as std::error_code, never as exceptions; a name that is
// already taken is always std::errc::file_exists.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tenkova {

// What the system says about one file.
struct FileInfo {
  std::uint64_t device = 0;   // the volume; with index, the file's identity
  std::uint64_t index = 0;    // inode (POSIX), file index (Windows)
  std::uint64_t size = 0;     // bytes
  std::int64_t modified = 0;  // last modification, nanoseconds since 1970 (Windows: 100 ns steps)
  std::uint32_t mode = 0;     // POSIX permission bits (07777); Windows file attributes
  std::uint32_t owner = 0;    // POSIX user and group; 0 on Windows
  std::uint32_t group = 0;
  std::uint64_t links = 1;  // names of the file (hard links)
  bool regular = false;     // an ordinary file (not a folder, link, device, ...)
  bool symlink = false;     // InspectEntry only: the name itself is a symbolic link
};

// The same file (identity: volume and index).
inline bool SameIdentity(const FileInfo& a, const FileInfo& b) { return a.device == b.device && a.index == b.index; }

// The same file with the same size and modification time: nobody has
// written to it or put another file in its place.
inline bool SameContentsAsBefore(const FileInfo& before, const FileInfo& now) {
  return SameIdentity(before, now) && before.size == now.size && before.modified == now.modified;
}

// True for the error of a name that names nothing (ENOENT; on Windows
// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND).
bool IsMissing(const std::error_code& error);

// The file a path names, symbolic links followed.
std::error_code InspectFile(const std::filesystem::path& path, FileInfo& info);
// The entry a path names itself: a symbolic link is reported as one.
std::error_code InspectEntry(const std::filesystem::path& path, FileInfo& info);
// The file an open stream reads or writes.
std::error_code InspectOpenFile(std::FILE* file, FileInfo& info);

// A new file created for this run alone.
struct TemporaryFile {
  std::FILE* file = nullptr;   // open for reading and writing, binary
  std::filesystem::path path;  // empty when none was made
};

// Creates a new empty file in folder under a name that nothing else can
// have: ".tenkova-" followed by 16 hexadecimal digits and ".tmp" (never a
// SIMA file, a backup or a parameter file, and hidden on POSIX systems),
// exclusively (a name that exists, a symbolic link included, is never
// opened: another name is tried), readable and writable by the owner only.
std::error_code CreateTemporaryFile(const std::filesystem::path& folder, TemporaryFile& temporary);

// True for a name CreateTemporaryFile makes.
bool IsTemporaryFileName(const std::filesystem::path& name);

// Flushes the stream and forces its data to the disk (fsync,
// FlushFileBuffers).
std::error_code SyncFile(std::FILE* file);

// Starts writing what the stream holds to the disk without waiting for it
// (Linux: sync_file_range), so that the SyncFile at the end has less left
// to wait for. Only a hint: nothing elsewhere, and a failure is SyncFile's
// to report.
void StartWriteBack(std::FILE* file);

// Gives the open file the permission bits of original and, where this
// process may set them, its owner and group (a file of another user stays
// this user's); with keepModified also its modification time. Call after
// the last write. On Windows: the attributes (hidden, archive, ...) and,
// with keepModified, the last write time.
std::error_code KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified);

// Gives a temporary file the permissions any new file of this user gets
// (0666 less the umask; on Windows: no longer hidden), for one that becomes
// a file of its own rather than taking another's place.
std::error_code GiveNewFilePermissions(std::FILE* file);

// Puts from in the place of to in one step (rename over it: at every
// instant to names either its former file or the new one) and forces that
// to the disk (the folder synced; on Windows MOVEFILE_WRITE_THROUGH). Both
// in the same folder. A symbolic link at to is replaced itself, not followed.
std::error_code ReplaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// What a replace held on to of the file it replaced: an open descriptor
// of its former contents (POSIX). The system frees a file's disk space when
// its last name and its last descriptor are gone; held, that happens when
// this is closed (or ends) instead of inside the rename, which for a file of
// 50 MB takes some 30 ms on ext4. Empty: nothing held.
class FormerContents {
 public:
  FormerContents() = default;
  ~FormerContents() { Close(); }
  FormerContents(FormerContents&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  FormerContents& operator=(FormerContents&& other) noexcept;
  FormerContents(const FormerContents&) = delete;
  FormerContents& operator=(const FormerContents&) = delete;

  bool Held() const { return descriptor_ >= 0; }
  // Lets go: the system frees the contents now, if no other name or
  // descriptor keeps them.
  void Close();

 private:
  friend std::error_code ReplaceAtomically(const std::filesystem::path&, const std::filesystem::path&,
                                           FormerContents&);
  int descriptor_ = -1;
};

// ReplaceAtomically, holding on to what was at to: an ordinary file there
// is opened (for reading, a link not followed, without waiting) just before
// the rename and handed back in former, so that its space is freed when
// former is closed. Where nothing can be held (no file at to, a link, a file
// this user may not read; Windows, where an open file cannot be replaced),
// former stays empty and the replace is ReplaceAtomically's.
std::error_code ReplaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                                  FormerContents& former);

// Gives from the name to, only if to names nothing (not even a dangling
// symbolic link): std::errc::file_exists otherwise, with nothing changed.
// Forced to the disk like ReplaceAtomically.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Forces the names in a folder to the disk (fsync of the folder; nothing to
// do on Windows, where the renames above write through).
std::error_code SyncFolder(const std::filesystem::path& folder);

// A lock on a folder for one process, released when the object ends or the
// process does (however it ends: the system drops it with the process's
// handles). Two locks on one folder never hold together, also within one
// process and through different paths to the folder.
class FolderLock {
 public:
  enum class State {
    Held,         // this object holds the lock
    Busy,         // another holds it
    Unavailable,  // the system gave no lock here (a file system without locks): see error()
  };

  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  const std::error_code& error() const { return error_; }

 private:
  State state_ = State::Unavailable;
  std::error_code error_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int descriptor_ = -1;
#endif
};

// The name of the lock file on systems that lock through one (Windows);
// empty where folders are locked without a file.
std::filesystem::path FolderLockFileName();

// An exclusive lock through a lock file that several processes share (the
// ledger's): one holder at a time, whichever process or thread, each holder
// an object of its own (two objects of one process exclude each other too).
// The lock file is made, readable and writable by its owner only, when it
// does not exist, and is never removed. Released when the object ends or
// the process does, however it ends. POSIX flock; Windows LockFileEx.
class FileLock {
 public:
  enum class State {
    Held,         // this object holds the lock
    TimedOut,     // another held it for longer than the wait
    Unavailable,  // no lock here (the file cannot be made, or the system locks nothing): see error()
  };

  // Waits up to wait for the lock, asking again every few milliseconds.
  FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  const std::error_code& error() const { return error_; }

 private:
  State state_ = State::Unavailable;
  std::error_code error_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int descriptor_ = -1;
#endif
};

// Adds bytes at the end of the file in one write and forces them to the
// disk (fsync; FlushFileBuffers); the file is made, readable and writable by
// its owner only, when it does not exist. On POSIX systems the write is an
// O_APPEND one, so writers at once never mix their bytes; on Windows hold a
// FileLock around it for that.
std::error_code AppendToFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tenkova
