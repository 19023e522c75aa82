#pragma once
// The file operations of a rewrite, in one small class, so that every failure
// the system can report (a full disk, a vanished file, a failing sync or
// rename) can also be caused on purpose in tests by overriding one operation,
// and so that tests can act at an exact moment of a rewrite (change the file,
// plant a name, end the process).
//
// The plain object does the real thing, through OpenFile and the safe-save
// calls of common/SafeFile.h. Failures come back as an std::error_code (or,
// for Open and Write, through errno), never as exceptions.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/SafeFile.h"

namespace tenkova {

class BackgroundRelease;

class FileOperations {
 public:
  virtual ~FileOperations() = default;

  // OpenFile: wide paths on Windows. Null on failure, errno set.
  virtual std::FILE* Open(const std::filesystem::path& path, const char* mode);
  // fwrite: the number of bytes written; fewer on failure, errno set.
  virtual std::size_t Write(const char* data, std::size_t size, std::FILE* file);
  // Flushes and closes a file opened for writing; the first error of the
  // flush or the close. The file is closed in any case.
  virtual std::error_code Close(std::FILE* file);
  virtual std::error_code Remove(const std::filesystem::path& path);

  // The calls of common/SafeFile.h.
  virtual std::error_code CreateTemporary(const std::filesystem::path& folder, TemporaryFile& temporary);
  virtual std::error_code Sync(std::FILE* file);
  virtual void StartWriteBack(std::FILE* file);
  virtual std::error_code KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified);
  virtual std::error_code Inspect(const std::filesystem::path& path, FileInfo& info);
  virtual std::error_code InspectEntry(const std::filesystem::path& path, FileInfo& info);
  virtual std::error_code InspectOpen(std::FILE* file, FileInfo& info);
  virtual std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

  // From now on Replace holds what it replaces and lets release free it on
  // a thread of its own (null: freed inside the rename, as by default).
  // release must outlive every Replace.
  void ReleaseReplacedBehind(BackgroundRelease* release) { release_ = release; }

  // Copies the bytes of from to to (created, or truncated when it exists)
  // through Open, Write and Close, so that the copy is complete and closed
  // without error when this returns no error. (A plain copy, for comparing
  // the rewrite's speed with; a rewrite never writes a file this way.)
  std::error_code Copy(const std::filesystem::path& from, const std::filesystem::path& to);

 private:
  BackgroundRelease* release_ = nullptr;
};

}  // namespace tenkova
