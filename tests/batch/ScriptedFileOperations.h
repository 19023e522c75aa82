#pragma once
// File operations that fail on purpose for one path, the way a full disk or
// a failing close does, after doing the real work up to that point.

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "batch/FileOperations.h"

namespace tenkova::testing {

class FailingFileOperations : public FileOperations {
 public:
  explicit FailingFileOperations(std::filesystem::path path) : path_(std::move(path)) {}

  int writesToFail = 0;  // the next so many writes to the path write half and fail
  int closesToFail = 0;  // the next so many closes of the path fail after closing
  int readsToFail = 0;   // the next so many opens of the path for reading fail
  int failedWrites = 0;

  std::FILE* Open(const std::filesystem::path& path, const char* mode) override {
    if (path == path_ && readsToFail > 0 && std::strchr(mode, 'r')) {
      --readsToFail;
      errno = EIO;
      return nullptr;
    }
    std::FILE* file = FileOperations::Open(path, mode);
    if (file && path == path_ && std::strchr(mode, 'w')) watched_ = file;
    return file;
  }
  std::size_t Write(const char* data, std::size_t size, std::FILE* file) override {
    if (file != watched_ || writesToFail == 0) return FileOperations::Write(data, size, file);
    --writesToFail;
    ++failedWrites;
    const std::size_t half = FileOperations::Write(data, size / 2, file);
    errno = ENOSPC;
    return half;
  }
  std::error_code Close(std::FILE* file) override {
    const bool watched = file == watched_;
    if (watched) watched_ = nullptr;
    std::error_code error = FileOperations::Close(file);
    if (watched && closesToFail > 0) {
      --closesToFail;
      error = std::make_error_code(std::errc::no_space_on_device);
    }
    return error;
  }

 private:
  std::filesystem::path path_;
  std::FILE* watched_ = nullptr;
};

}  // namespace tenkova::testing
