/*
 * Carries out each operation of a rewrite by handing it to the C library, std::filesystem or the
 * platform and safe-save helpers, turning stdio failures into error codes through errno. Copy is
 * built on the virtual Open, Write and Close, so an override of one of these takes effect inside
 * it too.
 */
#include "batch/FileOperations.h"

#include <cerrno>
#include <vector>

#include "batch/BackgroundRelease.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

// An errno of 0 becomes EIO, because a code of value 0 would read as success. Callers clear errno
// first, so that an older error is not reported.
std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

// Bytes moved at a time by Copy.
constexpr std::size_t kCopyBlock = 1 << 16;

}  // namespace

std::FILE* FileOperations::Open(const std::filesystem::path& path, const char* mode) { return OpenFile(path, mode); }

std::size_t FileOperations::Write(const char* data, std::size_t size, std::FILE* file) {
  return std::fwrite(data, 1, size, file);
}

std::error_code FileOperations::Close(std::FILE* file) {
  errno = 0;
  std::error_code error;
  // ferror also catches a write that failed earlier, even when this flush succeeds; errno is then
  // still 0 and the result is EIO.
  if (std::fflush(file) != 0 || std::ferror(file)) error = LastError();
  errno = 0;
  if (std::fclose(file) != 0 && !error) error = LastError();
  return error;
}

std::error_code FileOperations::Remove(const std::filesystem::path& path) {
  std::error_code error;
  // A path that does not exist counts as removed: no error is set.
  std::filesystem::remove(path, error);
  return error;
}

std::error_code FileOperations::CreateTemporary(const std::filesystem::path& folder, TemporaryFile& temporary) {
  return CreateTemporaryFile(folder, temporary);
}

std::error_code FileOperations::Sync(std::FILE* file) { return SyncFile(file); }

// The qualified name reaches the free function; unqualified, the member would call itself without
// end.
void FileOperations::StartWriteBack(std::FILE* file) { tenkova::StartWriteBack(file); }

std::error_code FileOperations::KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified) {
  return tenkova::KeepAttributes(file, original, keepModified);
}

std::error_code FileOperations::Inspect(const std::filesystem::path& path, FileInfo& info) {
  return InspectFile(path, info);
}

std::error_code FileOperations::InspectEntry(const std::filesystem::path& path, FileInfo& info) {
  return tenkova::InspectEntry(path, info);
}

std::error_code FileOperations::InspectOpen(std::FILE* file, FileInfo& info) { return InspectOpenFile(file, info); }

std::error_code FileOperations::Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ReplaceReleasingBehind(from, to, release_);
}

std::error_code FileOperations::RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return tenkova::RenameNoReplace(from, to);
}

std::error_code FileOperations::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  errno = 0;
  std::FILE* in = Open(from, "rb");
  if (!in) return LastError();
  errno = 0;
  std::FILE* out = Open(to, "wb");
  if (!out) {
    // Taken before fclose, which may change errno.
    const std::error_code error = LastError();
    std::fclose(in);
    return error;
  }
  std::vector<char> block(kCopyBlock);
  std::error_code error;
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(block.data(), 1, block.size(), in);
    // Only an empty read ends the loop: 100000 bytes go out as 65536, then 34464.
    if (n == 0) {
      if (std::ferror(in)) error = LastError();
      break;
    }
    errno = 0;
    if (Write(block.data(), n, out) != n) {
      error = LastError();
      break;
    }
  }
  // Runs after a failed read or write as well; that earlier error is the one returned, and the
  // partial target stays in place.
  const std::error_code closeError = Close(out);
  std::fclose(in);
  return error ? error : closeError;
}

}  // namespace tenkova
