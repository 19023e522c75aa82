/*
 * Keeps a text file of conversions and restores, one entry to a line, each line closed by a hash
 * of its own text so that a damaged one is recognised and skipped. Append turns an entry into a
 * line and queues it; one of the waiting threads writes all queued lines through WriteLines, which
 * takes the lock file, starts a new file with the header and calls Bound when the file has grown
 * too long. Read parses the lines back, and LatestOutput, NewestRun and RunEntries search its
 * result. queueMutex_ guards the queue and the failed runs, mutex_ the file access.
 */
#include "batch/Ledger.h"

#include <charconv>
#include <new>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>

#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {

namespace {

namespace fs = std::filesystem;

constexpr char kLedgerFileName[] = "ledger.txt";
constexpr char kLockFileName[] = "ledger.lock";
constexpr std::string_view kCheckKey = "\tcheck=";
// The value of backup= for a backup the run deleted: no absolute path
// starts with "(".
constexpr std::string_view kNoBackup = "(deleted)";

// Ties a direction and its two flags to the name written in the ledger. DirectionName searches by
// the flags and ParseLedgerLine by the name, so each name and each combination may stand in the
// table only once.
struct DirectionNameEntry {
  std::string_view name;
  Direction direction;
  bool datumShift;
  bool corrections;
};
constexpr DirectionNameEntry kDirectionNames[] = {
    {"tokyo-to-jgd2000", Direction::TokyoToJgd, true, false},
    {"jgd2000-to-tokyo", Direction::JgdToTokyo, true, false},
    {"tokyo-to-jgd2011", Direction::TokyoToJgd, true, true},
    {"jgd2011-to-tokyo", Direction::JgdToTokyo, true, true},
    {"jgd2000-to-jgd2011", Direction::TokyoToJgd, false, true},
    {"jgd2011-to-jgd2000", Direction::JgdToTokyo, false, true},
};

// Always 16 lower-case digits, leading zeros included: ParseLedgerLine compares the check as text,
// so a change of width or case here would make it refuse the lines already written.
std::string Hex64(std::uint64_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int k = 0; k < 16; ++k) text[15 - k] = kHex[(value >> (4 * k)) & 0xF];
  return text;
}

// A value as it stands in a line: backslash, tab, line ends and other
// control characters written as escapes, every other byte as it is.
void AppendEscaped(std::string& line, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          line += "\\x";
          line += kHex[byte >> 4];
          line += kHex[byte & 0xF];
        } else {
          line += c;
        }
    }
  }
}

// Undoes AppendEscaped. A backslash at the very end, an unknown letter after it or a broken \x
// makes the whole value unreadable, and with it the line.
std::optional<std::string> Unescaped(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t k = 0; k < value.size(); ++k) {
    if (value[k] != '\\') {
      text += value[k];
      continue;
    }
    if (++k == value.size()) return std::nullopt;
    switch (value[k]) {
      case '\\':
        text += '\\';
        break;
      case 't':
        text += '\t';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 'x': {
        // k stands on the x here. In "\x1" k is 1 and the size 3, so k + 2 reaches the end and the
        // value is refused; "\x1f" has size 4 and passes.
        if (k + 2 >= value.size()) return std::nullopt;  // two digits after the x
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(value.data() + k + 1, value.data() + k + 3, byte, 16);
        // The end is checked too, because from_chars is content with one digit: "\x1g" would
        // otherwise be read as 1.
        if (error != std::errc() || end != value.data() + k + 3) return std::nullopt;
        text += static_cast<char>(byte);
        k += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

void AddField(std::string& line, std::string_view key, std::string_view value) {
  // A tab can separate the fields because AppendEscaped never leaves a raw one inside a value.
  if (!line.empty()) line += '\t';
  line += key;
  line += '=';
  AppendEscaped(line, value);
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole text; "12a" is refused although from_chars reads 12 from it.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ReadDigest(const std::string* hash, const std::string* size, ContentDigest& digest) {
  // The callers pass the result of a field search straight in, so a null pointer here means that
  // the line lacks the field.
  if (!hash || !size) return false;
  const std::optional<Hash128> h = ParseHashText(*hash);
  if (!h) return false;
  digest.hash = *h;
  return ReadNumber(*size, digest.size);
}

// Falls back to EIO when errno is 0, since an error code of 0 would read as success.
std::error_code Errno() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

// The whole file, or its last limit bytes from the start of a line; empty
// with no error when there is no file.
std::error_code ReadLedgerBytes(const fs::path& path, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  // Cleared so that a value left by an earlier call is not reported as the reason this open
  // failed.
  errno = 0;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    const std::error_code error = Errno();
    return IsMissing(error) ? std::error_code() : error;
  }
  FileInfo info;
  std::error_code error = InspectOpenFile(file, info);
  bool cut = false;
  if (!error && info.size > limit) {
    cut = true;
    if (std::fseek(file, -static_cast<long>(limit), SEEK_END) != 0) error = Errno();
  }
  char block[1 << 16];
  std::size_t got = 0;
  while (!error && (got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  if (!error && std::ferror(file)) error = Errno();
  std::fclose(file);
  if (error) {
    bytes.clear();
    return error;
  }
  if (cut) {
    const std::size_t first = bytes.find('\n');
    // The read began at an arbitrary byte, so everything up to the first line end is dropped as
    // the rest of a cut line. Without any line end nothing is left.
    bytes.erase(0, first == std::string::npos ? bytes.size() : first + 1);
  }
  return {};
}

// The lines of the ledger that read back whole, as they stand, oldest first;
// skipped counts the others (header and empty lines aside).
std::vector<std::string_view> EntryLines(std::string_view bytes, std::int32_t* skipped) {
  // The views point into the caller's bytes, which must outlive them and stay unchanged.
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // an editor's line end
    if (line.empty() || line.front() == '#') continue;
    LedgerEntry entry;
    if (ParseLedgerLine(line, entry)) {
      lines.push_back(line);
    } else if (skipped) {
      ++*skipped;
    }
  }
  return lines;
}

// The folder cannot be made: a part of its path is a file, not a folder.
// (A missing ledger is no error; one that can never be there is.)
std::error_code FolderBlocked(const fs::path& folder) {
  // Climbs from the folder to the nearest part of the path that exists; only that one decides,
  // since the parts below it could still be created.
  for (fs::path part = folder; !part.empty(); part = part.parent_path()) {
    std::error_code error;
    const fs::file_status status = fs::status(part, error);
    if (fs::exists(status)) {
      return fs::is_directory(status) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
    }
    // A root is its own parent, so without this the climb would not end.
    if (part == part.parent_path()) break;
  }
  return {};
}

// True for the system's answer that it gives no file locks here: the ledger
// is then used without one.
bool LocksUnsupported(const std::error_code& error) {
  return error == std::errc::no_lock_available || error == std::errc::operation_not_supported ||
         error == std::errc::function_not_supported;
}

}  // namespace

std::string_view DirectionName(Direction direction, bool datumShift, bool corrections) {
  for (const DirectionNameEntry& d : kDirectionNames) {
    // Without a datum shift the corrections flag is taken as set, because only the corrections are
    // left to apply: TokyoToJgd with both flags false gives "jgd2000-to-jgd2011".
    if (d.direction == direction && d.datumShift == datumShift && d.corrections == (corrections || !datumShift)) {
      return d.name;
    }
  }
  return kDirectionNames[0].name;
}

// The fields are joined by tabs and the check comes last, hashed over everything before it. The
// parameter file is written only with a datum shift, and the grids are numbered from 1 without
// gaps, which is how ParseLedgerLine looks for them.
std::string LedgerLine(const LedgerEntry& entry) {
  std::string line;
  AddField(line, "action", entry.action == LedgerAction::Convert ? "convert" : "restore");
  AddField(line, "time", entry.time);
  AddField(line, "run", entry.run);
  AddField(line, "file", PathToUtf8(entry.file));
  AddField(line, "direction", DirectionName(entry.direction, entry.datumShift, !entry.grids.empty()));
  AddField(line, "zone", std::to_string(entry.zone));
  AddField(line, "digits", std::to_string(entry.digits));
  if (entry.datumShift) {
    AddField(line, "par", PathToUtf8(entry.parameterFile));
    AddField(line, "par-xxh3", HashText(entry.parameterHash));
  }
  for (std::size_t k = 0; k < entry.grids.size(); ++k) {
    const std::string key = "grid" + std::to_string(k + 1);
    AddField(line, key, PathToUtf8(entry.grids[k].path));
    AddField(line, key + "-xxh3", HashText(entry.grids[k].hash));
  }
  AddField(line, "before-xxh3", HashText(entry.before.hash));
  AddField(line, "before-size", std::to_string(entry.before.size));
  AddField(line, "after-xxh3", HashText(entry.after.hash));
  AddField(line, "after-size", std::to_string(entry.after.size));
  AddField(line, "backup", entry.backup.empty() ? std::string(kNoBackup) : PathToUtf8(entry.backup));
  const std::uint64_t check = HashBytes64(line.data(), line.size());
  line += kCheckKey;
  line += Hex64(check);
  return line;
}

bool ParseLedgerLine(std::string_view line, LedgerEntry& entry) {
  // The key begins with a raw tab, which is escaped inside values, so a file name containing
  // "check=" cannot be mistaken for it.
  const std::size_t at = line.rfind(kCheckKey);
  if (at == std::string_view::npos) return false;
  const std::string_view body = line.substr(0, at);
  // Checked before any field is read, so a line cut short or edited by hand is refused as a whole.
  if (line.substr(at + kCheckKey.size()) != Hex64(HashBytes64(body.data(), body.size()))) return false;

  std::vector<std::pair<std::string_view, std::string>> fields;
  for (std::string_view rest = body; !rest.empty();) {
    const std::size_t end = rest.find('\t');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) return false;
    std::optional<std::string> value = Unescaped(field.substr(equals + 1));
    if (!value) return false;
    fields.emplace_back(field.substr(0, equals), std::move(*value));
  }
  // The first field of that name counts, and names that nobody asks for are ignored. The pointers
  // lead into fields, which must not grow any more from here on.
  const auto find = [&fields](std::string_view key) -> const std::string* {
    for (const auto& [k, v] : fields)
      if (k == key) return &v;
    return nullptr;
  };

  // Filled aside and moved into entry at the very end, so the caller's entry is untouched when the
  // line is refused.
  LedgerEntry e;
  const std::string* action = find("action");
  if (!action || (*action != "convert" && *action != "restore")) return false;
  e.action = *action == "convert" ? LedgerAction::Convert : LedgerAction::Restore;
  const std::string* time = find("time");
  const std::string* file = find("file");
  const std::string* direction = find("direction");
  if (!time || !file || file->empty() || !direction) return false;
  e.time = *time;
  // The run is optional: a line without one is still an entry, with an empty run.
  if (const std::string* run = find("run")) e.run = *run;
  e.file = PathFromUtf8(*file);
  const DirectionNameEntry* named = nullptr;
  for (const DirectionNameEntry& d : kDirectionNames)
    if (*direction == d.name) named = &d;
  if (!named) return false;
  e.direction = named->direction;
  e.datumShift = named->datumShift;
  const std::string* zone = find("zone");
  const std::string* digits = find("digits");
  if (!zone || !digits || !ReadNumber(*zone, e.zone) || !ReadNumber(*digits, e.digits)) return false;
  if (e.datumShift) {
    const std::string* par = find("par");
    const std::string* parHash = find("par-xxh3");
    if (!par || !parHash) return false;
    const std::optional<Hash128> h = ParseHashText(*parHash);
    if (!h) return false;
    e.parameterFile = PathFromUtf8(*par);
    e.parameterHash = *h;
  }
  for (std::size_t k = 1;; ++k) {
    const std::string key = "grid" + std::to_string(k);
    const std::string* path = find(key);
    // The first missing number ends the list, so a grid3 without a grid2 is not seen.
    if (!path) break;
    const std::string* hash = find(key + "-xxh3");
    if (!hash) return false;
    const std::optional<Hash128> h = ParseHashText(*hash);
    if (!h) return false;
    e.grids.push_back({PathFromUtf8(*path), *h});
  }
  // With a datum shift, name and grids must agree: "tokyo-to-jgd2011" without a grid is refused,
  // and so is "tokyo-to-jgd2000" with one. Without a shift this is not asked, since DirectionName
  // gives those names whether or not there are grids.
  if (named->corrections != !e.grids.empty() && named->datumShift) return false;
  if (!ReadDigest(find("before-xxh3"), find("before-size"), e.before)) return false;
  if (!ReadDigest(find("after-xxh3"), find("after-size"), e.after)) return false;
  const std::string* backup = find("backup");
  if (!backup || backup->empty()) return false;
  if (*backup != kNoBackup) e.backup = PathFromUtf8(*backup);
  entry = std::move(e);
  return true;
}

Ledger::Ledger(fs::path folder) : Ledger(std::move(folder), Limits()) {}

Ledger::Ledger(fs::path folder, Limits limits) : folder_(std::move(folder)), limits_(limits) {}

fs::path Ledger::File() const { return folder_ / kLedgerFileName; }

fs::path Ledger::LockFile() const { return folder_ / kLockFileName; }

std::error_code Ledger::MakeFolder() const {
  std::error_code error;
  if (fs::is_directory(folder_, error)) return {};
  const bool made = fs::create_directories(folder_, error);
  if (error) return error;
  // The user's own: the ledger names the user's files.
  if (made) fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
  return {};
}

LedgerContents Ledger::Read() const {
  const std::lock_guard guard(mutex_);
  LedgerContents contents;
  // Without the lock (none to be had, or another holds it too long) the
  // ledger is read anyway: a line being written then is skipped.
  std::error_code error;
  std::optional<FileLock> lock;
  if (fs::exists(LockFile(), error)) lock.emplace(LockFile(), limits_.lockWait);
  std::string bytes;
  contents.error = FolderBlocked(folder_);
  // More than maxBytes is allowed for, because the file passes that limit before Bound shortens
  // it, and is not shortened at all when written without a lock. After an error bytes is empty and
  // no entry results.
  if (!contents.error) contents.error = ReadLedgerBytes(File(), 2 * limits_.maxBytes, bytes);
  for (const std::string_view line : EntryLines(bytes, &contents.skippedLines)) {
    // EntryLines has already parsed this line successfully, so the result needs no second check.
    LedgerEntry entry;
    ParseLedgerLine(line, entry);
    contents.entries.push_back(std::move(entry));
  }
  return contents;
}

// One Append call's place in the queue. It lives on that call's stack and refers to the run in its
// entry; both last long enough because Append does not return before done is set.
struct Ledger::Waiting {
  std::string line;  // with its line end
  const std::string& run;
  bool done = false;
  std::error_code error;
};

std::error_code Ledger::Append(const LedgerEntry& entry, const std::function<void()>& queued) {
  LedgerEntry stamped = entry;
  if (stamped.time.empty()) stamped.time = LocalTimeText();
  Waiting mine{LedgerLine(stamped) + '\n', entry.run, false, {}};
  std::unique_lock queue(queueMutex_);
  // Once a write has failed for a run, its later entries fail at once with the same error and
  // without touching the file.
  if (const std::error_code* failed = FailedRunError(entry.run)) {
    if (queued) queued();
    return *failed;
  }
  waiting_.push_back(&mine);
  // Called with the queue still locked, so the order of these calls is the order of the lines in
  // the file.
  if (queued) queued();
  // The first to find no write under way writes every line waiting then,
  // its own among them; the others wait for that write, and the next.
  while (!mine.done) {
    if (writing_) {
      written_.wait(queue);
      continue;
    }
    writing_ = true;
    std::vector<Waiting*> taken;
    taken.swap(waiting_);
    // The queue is free during the slow write. While A writes, B and C can queue; when A is done,
    // whichever of them wakes first writes both lines in one go.
    queue.unlock();
    std::error_code error;
    try {
      std::string lines;
      for (const Waiting* waiting : taken) lines += waiting->line;
      error = WriteLines(lines);
    } catch (const std::bad_alloc&) {
      error = std::make_error_code(std::errc::not_enough_memory);
    }
    queue.lock();
    for (Waiting* waiting : taken) {
      waiting->error = error;
      waiting->done = true;
      if (error && !waiting->run.empty() && !FailedRunError(waiting->run)) {
        failedRuns_.emplace_back(waiting->run, error);
      }
    }
    if (error) {  // the entries of those runs that came meanwhile fail too
      // They are taken out as well as marked done: their Append calls return now, and waiting_
      // would be left pointing into stacks that are gone.
      std::erase_if(waiting_, [&](Waiting* waiting) {
        const std::error_code* failed = FailedRunError(waiting->run);
        if (!failed) return false;
        waiting->error = *failed;
        waiting->done = true;
        return true;
      });
    }
    writing_ = false;
    // All are woken, because some find their line done and one of the others has to become the
    // next writer.
    written_.notify_all();
  }
  return mine.error;
}

// Needs queueMutex_ held. The pointer leads into failedRuns_ and is good only until that list
// grows, so callers copy the error. An entry without a run is never tied to an earlier failure.
const std::error_code* Ledger::FailedRunError(const std::string& run) const {
  if (run.empty()) return nullptr;
  for (const auto& [failed, error] : failedRuns_) {
    if (failed == run) return &error;
  }
  return nullptr;
}

std::error_code Ledger::WriteLines(std::string_view lines) {
  const std::lock_guard guard(mutex_);
  if (const std::error_code error = MakeFolder()) return error;
  const FileLock lock(LockFile(), limits_.lockWait);
  const bool locked = lock.state() == FileLock::State::Held;
  // A system without file locks is put up with and the write goes on; a lock that is merely held
  // by another, or fails for a different reason, ends the write with its error.
  if (!locked && !(lock.state() == FileLock::State::Unavailable && LocksUnsupported(lock.error()))) {
    return lock.error();
  }

  std::string bytes;
  // A new file starts with its header; a line cut short by a write that
  // never ended gets its own end first, so that these entries stand alone.
  FileInfo info;
  const std::error_code missing = InspectFile(File(), info);
  std::uint64_t size = missing ? 0 : info.size;
  if (size == 0) {
    bytes += kLedgerHeader;
    bytes += '\n';
  } else if (std::FILE* file = OpenFile(File(), "rb")) {
    // Preset to a line end, so that nothing is added when the last byte cannot be read.
    char last = '\n';
    if (std::fseek(file, -1, SEEK_END) == 0 && std::fread(&last, 1, 1, file) == 1 && last != '\n') bytes += '\n';
    std::fclose(file);
  }
  bytes += lines;
  if (const std::error_code error = AppendToFile(File(), bytes)) return error;
  // A new file's name, too, must outlive a power cut.
  if (size == 0) SyncFolder(folder_);
  size += bytes.size();
  // Only under the lock, because Bound puts a new file in place of the old one and a line another
  // process appended in between would be lost.
  if (locked && size > limits_.maxBytes) Bound();  // a failure only leaves the file longer
  return {};
}

// Holding the lock: the newest entries, at most keepBytes of them, in a new
// file that takes the ledger's place in one step.
std::error_code Ledger::Bound() const {
  std::string bytes;
  if (const std::error_code error = ReadLedgerBytes(File(), 2 * limits_.maxBytes, bytes)) return error;
  const std::vector<std::string_view> lines = EntryLines(bytes, nullptr);
  std::size_t first = lines.size();
  std::uint64_t kept = 0;
  // Goes back from the newest line, counting one byte more for each line end. With keepBytes 1000
  // and lines of 400 bytes, two fit (802) and the third (1203) does not. The header is not
  // counted.
  while (first > 0 && kept + lines[first - 1].size() + 1 <= limits_.keepBytes) {
    --first;
    kept += lines[first].size() + 1;
  }
  std::string text(kLedgerHeader);
  text += '\n';
  for (std::size_t k = first; k < lines.size(); ++k) {
    text += lines[k];
    text += '\n';
  }
  TemporaryFile temporary;
  // Made in the ledger's own folder, since a rename in one step works only within one file system.
  if (const std::error_code error = CreateTemporaryFile(folder_, temporary)) return error;
  std::error_code error;
  if (std::fwrite(text.data(), 1, text.size(), temporary.file) != text.size()) error = Errno();
  if (!error) error = SyncFile(temporary.file);
  // Closed in every case, and an error that shows only now counts too, so that an incomplete file
  // does not replace the ledger. The first error is the one kept.
  if (std::fclose(temporary.file) != 0 && !error) error = Errno();
  if (!error) error = ReplaceAtomically(temporary.path, File());
  if (error) {
    std::error_code ignored;
    fs::remove(temporary.path, ignored);
  }
  return error;
}

// Searches from the newest entry back, so that of several conversions with the same result the
// last one counts. The pointer leads into contents and is null when none matches.
const LedgerEntry* LatestOutput(const LedgerContents& contents, const ContentDigest& digest) {
  for (auto it = contents.entries.rbegin(); it != contents.entries.rend(); ++it) {
    if (it->action == LedgerAction::Convert && it->after == digest) return &*it;
  }
  return nullptr;
}

std::string NewestRun(const LedgerContents& contents) {
  for (auto it = contents.entries.rbegin(); it != contents.entries.rend(); ++it) {
    // Restores and entries without a run are passed over.
    if (it->action == LedgerAction::Convert && !it->run.empty()) return it->run;
  }
  return {};
}

std::vector<LedgerEntry> RunEntries(const LedgerContents& contents, std::string_view run) {
  std::vector<LedgerEntry> entries;
  // An empty run would otherwise gather all conversions recorded without one, as if they belonged
  // together.
  if (run.empty()) return entries;
  for (const LedgerEntry& entry : contents.entries) {
    if (entry.action == LedgerAction::Convert && entry.run == run) entries.push_back(entry);
  }
  return entries;
}

std::string NewRunId() {
  std::random_device device;
  // Two draws of 32 bits form one 64-bit value, written as 16 digits.
  const std::uint64_t value = (std::uint64_t{device()} << 32) ^ device();
  return Hex64(value);
}

}  // namespace tenkova
