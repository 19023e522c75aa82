#pragma once
// The platform side of the user's caches and state: where they live, a file
// mapped into memory to be read in place, and a finished file put under its
// name in one step. Windows and other systems differ here; nothing else of a
// cache or of the ledger of conversions does.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tenkova {

// The environment variable that names the cache folder instead of the
// user's (the tests point it at a folder of their own); set but empty, no
// cache is used.
inline constexpr char kCacheFolderVariable[] = "TENKOVA_CACHE_DIR";

// The folder for Tenkova's caches: TENKOVA_CACHE_DIR when it is set; else on
// Windows %LOCALAPPDATA%\tenkova\cache, elsewhere $XDG_CACHE_HOME/tenkova
// (when that is an absolute path) or ~/.cache/tenkova. None when the
// variable is set empty or no home folder is known. The folder may not
// exist yet.
std::optional<std::filesystem::path> UserCacheFolder();

// The environment variable that names the folder of the ledger of
// conversions instead of the user's; set to kNoLedger (or, on POSIX
// systems, set empty), no ledger is kept or consulted (the tests' programs
// run so, unless a test names a folder of its own).
inline constexpr char kLedgerFolderVariable[] = "TENKOVA_LEDGER_DIR";
inline constexpr char kNoLedger[] = "off";

// The folder of the ledger of conversions, the user's state that outlives
// any run: TENKOVA_LEDGER_DIR when it is set; else on Windows
// %LOCALAPPDATA%\tenkova, elsewhere $XDG_STATE_HOME/tenkova (when that is an
// absolute path) or ~/.local/state/tenkova. None when the variable says no
// ledger or no home folder is known. The folder may not exist yet.
std::optional<std::filesystem::path> UserLedgerFolder();

// A whole file mapped read-only into memory. The bytes stay valid while the
// object lives, even when the file is replaced (renamed over) meanwhile;
// a file truncated in place while it is mapped is outside its contract
// (the caches here are only ever replaced whole).
class MappedFile {
 public:
  // None when the file cannot be opened or mapped, or is empty.
  static std::unique_ptr<MappedFile> Open(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  const unsigned char* data_;
  std::size_t size_;
};

// What tells one version of a file from another without reading it: size,
// last modification and last change of its entry (a content rewrite changes
// both, and no program can set the change time back), and which file of
// which volume it is (a file put in its place by a rename is another). Times
// are nanoseconds since 1970 (on Windows in steps of 100).
struct FileIdentity {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// None when the file cannot be looked at (or is no regular file).
std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path);

// The identity of the program file running this process (a new build or
// version of the program is another file); none when it cannot be told.
std::optional<FileIdentity> ProgramIdentity();

// Now, on the clock of FileIdentity's times (the system's clock).
std::int64_t FileClockNow();

// Puts the finished file from under the name to, replacing what is there,
// in one step: a reader opens either the old file or the new one, never a
// part. False when the system refuses (from is then left as it was).
bool ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tenkova
