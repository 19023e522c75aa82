#pragma once
// File operations that do the real thing, write down every call, and act at
// a chosen moment: before or after the n-th call of an operation, a test
// runs an action of its own (change the file, plant a name, end the
// process) and may make that call fail with an error, the way a full disk,
// a failing sync or a vanished file does.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "batch/FileOperations.h"

namespace tenkova::testing {

class ScriptedFileOperations : public FileOperations {
 public:
  // The operations by name: "Open", "Write", "Close", "Remove",
  // "CreateTemporary", "Sync", "KeepAttributes", "Inspect", "InspectEntry",
  // "InspectOpen", "Replace", "RenameNoReplace".
  using Action = std::function<std::error_code()>;

  // Before the at-th call (1-based) of operation: runs action; an error it
  // returns is that call's failure (a Write then writes half of its bytes).
  void Before(const std::string& operation, int at, Action action) { before_[{operation, at}] = std::move(action); }
  // After the at-th call of operation, whatever it gave.
  void After(const std::string& operation, int at, std::function<void()> action) {
    after_[{operation, at}] = std::move(action);
  }
  // Before every call: given the operation and the path it concerns; an
  // error it returns is that call's failure. (For moments best told by what
  // is being done: "the first Open of b.sim".)
  void BeforeEach(
      std::function<std::error_code(const std::string& operation, const std::filesystem::path& path)> hook) {
    each_ = std::move(hook);
  }
  // The at-th call of operation fails with error, without being made.
  void Fail(const std::string& operation, int at, std::errc error) {
    Before(operation, at, [error] { return std::make_error_code(error); });
  }

  // Every call, in order: the operation, a blank, and the path it concerns
  // (for a stream: the path it was opened or created with).
  std::vector<std::string> calls;
  int Count(const std::string& operation) const {
    const auto it = counts_.find(operation);
    return it == counts_.end() ? 0 : it->second;
  }
  // The paths of the temporary files created, in order.
  std::vector<std::filesystem::path> temporaries;

  std::FILE* Open(const std::filesystem::path& path, const char* mode) override {
    if (const std::error_code error = Enter("Open", path)) {
      errno = error.value();
      return Leave(nullptr);
    }
    std::FILE* file = FileOperations::Open(path, mode);
    if (file) paths_[file] = path;
    return Leave(file);
  }
  std::size_t Write(const char* data, std::size_t size, std::FILE* file) override {
    if (const std::error_code error = Enter("Write", PathOf(file))) {
      const std::size_t half = FileOperations::Write(data, size / 2, file);
      errno = error.value();
      return Leave(half);
    }
    return Leave(FileOperations::Write(data, size, file));
  }
  std::error_code Close(std::FILE* file) override {
    const std::filesystem::path path = PathOf(file);
    const std::error_code error = Enter("Close", path);
    const std::error_code closed = FileOperations::Close(file);  // closed in any case
    paths_.erase(file);
    return Leave(error ? error : closed);
  }
  std::error_code Remove(const std::filesystem::path& path) override {
    if (const std::error_code error = Enter("Remove", path)) return Leave(error);
    return Leave(FileOperations::Remove(path));
  }
  std::error_code CreateTemporary(const std::filesystem::path& folder, TemporaryFile& temporary) override {
    if (const std::error_code error = Enter("CreateTemporary", folder)) return Leave(error);
    const std::error_code error = FileOperations::CreateTemporary(folder, temporary);
    if (!error) {
      paths_[temporary.file] = temporary.path;
      temporaries.push_back(temporary.path);
    }
    return Leave(error);
  }
  std::error_code Sync(std::FILE* file) override {
    if (const std::error_code error = Enter("Sync", PathOf(file))) return Leave(error);
    return Leave(FileOperations::Sync(file));
  }
  std::error_code KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified) override {
    if (const std::error_code error = Enter("KeepAttributes", PathOf(file))) return Leave(error);
    return Leave(FileOperations::KeepAttributes(file, original, keepModified));
  }
  std::error_code Inspect(const std::filesystem::path& path, FileInfo& info) override {
    if (const std::error_code error = Enter("Inspect", path)) return Leave(error);
    return Leave(FileOperations::Inspect(path, info));
  }
  std::error_code InspectEntry(const std::filesystem::path& path, FileInfo& info) override {
    if (const std::error_code error = Enter("InspectEntry", path)) return Leave(error);
    return Leave(FileOperations::InspectEntry(path, info));
  }
  std::error_code InspectOpen(std::FILE* file, FileInfo& info) override {
    if (const std::error_code error = Enter("InspectOpen", PathOf(file))) return Leave(error);
    return Leave(FileOperations::InspectOpen(file, info));
  }
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (const std::error_code error = Enter("Replace", to)) return Leave(error);
    return Leave(FileOperations::Replace(from, to));
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (const std::error_code error = Enter("RenameNoReplace", to)) return Leave(error);
    return Leave(FileOperations::RenameNoReplace(from, to));
  }

 private:
  using Key = std::pair<std::string, int>;

  std::filesystem::path PathOf(std::FILE* file) const {
    const auto it = paths_.find(file);
    return it == paths_.end() ? std::filesystem::path() : it->second;
  }
  std::error_code Enter(const std::string& operation, const std::filesystem::path& path) {
    const int n = ++counts_[operation];
    calls.push_back(operation + " " + path.filename().string());
    current_ = {operation, n};
    if (each_) {
      if (const std::error_code error = each_(operation, path)) return error;
    }
    const auto it = before_.find(current_);
    return it == before_.end() ? std::error_code() : it->second();
  }
  template <typename T>
  T Leave(T result) {
    const auto it = after_.find(current_);
    if (it != after_.end()) it->second();
    return result;
  }

  std::map<Key, Action> before_;
  std::map<Key, std::function<void()>> after_;
  std::function<std::error_code(const std::string&, const std::filesystem::path&)> each_;
  std::map<std::string, int> counts_;
  std::map<std::FILE*, std::filesystem::path> paths_;
  Key current_;
};

}  // namespace tenkova::testing
