#include "batch/FileRewrite.h"

#include <cerrno>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "batch/BlockRewrite.h"
#include "batch/ChunkCount.h"
#include "batch/RecordRewrite.h"
#include "batch/RecordRows.h"
#include "common/EarlySync.h"
#include "common/LineReader.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

namespace fs = std::filesystem;

// Written bytes are gathered and handed to the system in blocks of this size.
constexpr std::size_t kWriteBlock = 1 << 16;
// Lines between two questions whether the run is to stop (a power of two):
// often enough to stop within a fraction of a second, rarely enough to cost
// nothing.
constexpr std::int32_t kStopCheckLines = 4096;
// Names tried for the backup before giving up: each try moves aside what
// another program put there since the last one.
constexpr int kBackupPlacings = 8;
// Bytes the survey reads at a time when it counts on workers: no more than
// the longest line a reader takes (a line inside one chunk is never too
// long), few enough to stay in the reading core's cache while they are
// hashed (a quarter of a MiB counted a million records in 18-20 ms on four
// cores, a whole MiB in 28-35 ms, one thread in 32-36 ms).
constexpr std::size_t kSurveyChunk = kMaxLineBytes / 4;

std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

std::string Reason(const std::error_code& error) { return " (" + ErrorText(error) + ")"; }

std::string Text(const fs::path& path) { return PathToUtf8(path); }

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

void CountUp(std::int32_t& count) {
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  if (a == b) return true;
  std::error_code error;
  return fs::equivalent(a, b, error);
}

void CountCorrections(RecordCounts& counts, const RecordRewrite& record) {
  const CorrectionSteps& steps = record.corrections;
  for (std::size_t k = 0; k < counts.corrections.size(); ++k) {
    const unsigned bit = 1u << k;
    if (!(steps.reached & bit) || steps.failed == static_cast<int>(k)) continue;
    CountUp(steps.corrected & bit ? counts.corrections[k].corrected : counts.corrections[k].outside);
  }
  if (record.height == HeightOutcome::Corrected) CountUp(counts.heightsCorrected);
  if (record.height == HeightOutcome::NotANumber) CountUp(counts.heightsNotNumber);
}

void Count(RecordCounts& counts, const RecordRewrite& record) {
  switch (record.outcome) {
    case RecordOutcome::Grid:
      CountUp(counts.grid);
      break;
    case RecordOutcome::Fallback:
      CountUp(counts.fallback);
      break;
    case RecordOutcome::Failed:
      CountUp(counts.failed);
      break;
    case RecordOutcome::Unchanged:
      CountUp(counts.unchanged);
      if (record.alreadyFailed) CountUp(counts.alreadyFailed);
      break;
    case RecordOutcome::Converted:
      CountUp(counts.converted);
      break;
  }
}

FileOutcome Failure(FileOutcome outcome, std::string error) {
  outcome.status = FileStatus::Failed;
  outcome.error = std::move(error);
  return outcome;
}

std::string TooLongText(const fs::path& path, std::int32_t line) {
  return Text(path) + " の " + std::to_string(line) + " 行目が長すぎるため (1 行 " + std::to_string(kMaxLineBytes) +
         " ﾊﾞｲﾄまで)、変換しませんでした";
}

// A temporary file of the rewrite: closed and removed when it is given up,
// left alone once it has taken its place.
class Temporary {
 public:
  explicit Temporary(FileOperations& files) : files_(files) {}
  ~Temporary() { Discard(); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  std::error_code Create(const fs::path& folder) { return files_.CreateTemporary(folder, file_); }
  std::FILE* file() const { return file_.file; }
  const fs::path& path() const { return file_.path; }

  // Attributes, sync, close: the first error.
  std::error_code Finish(const FileInfo& original, bool keepModified, bool sync) {
    std::error_code error = files_.KeepAttributes(file_.file, original, keepModified);
    if (!error && sync) error = files_.Sync(file_.file);
    const std::error_code closeError = files_.Close(file_.file);
    file_.file = nullptr;
    return error ? error : closeError;
  }
  // It now has a name of its own: nothing to remove.
  void Placed() { file_ = TemporaryFile(); }
  std::error_code Discard() {
    if (file_.file) std::fclose(file_.file);
    std::error_code error;
    if (!file_.path.empty()) error = files_.Remove(file_.path);
    file_ = TemporaryFile();
    return error;
  }

 private:
  FileOperations& files_;
  TemporaryFile file_;
};

// The observer's view of record line i (from 1) of the file, rewritten as
// text (from the line's first byte).
RecordEvent EventOf(const fs::path& path, std::int32_t i, const RecordRewrite& record, std::string_view text) {
  const RecordFields& f = record.fields;
  const std::string_view heightAfter =
      record.height == HeightOutcome::Corrected ? std::string_view(record.heightAfter) : record.heightText;
  RecordEvent event{path, i, f.pointNumber, f.pointName, f.xText, f.yText, record.xBefore,
                    record.yBefore, record.xAfter, record.yAfter, record.outcome,
                    record.method, record.corrections, record.heightText, heightAfter};
  if (record.xWrittenSize != 0) {
    event.xWritten = text.substr(record.xWrittenAt, record.xWrittenSize);
    event.yWritten = text.substr(record.xWrittenAt + record.xWrittenSize + 1, record.yWrittenSize);
  }
  return event;
}

// The observer's rows of a file's records, made on the workers that
// rewrite them.
class RowsOnWorkers final : public LineProducts {
 public:
  RowsOnWorkers(const fs::path& path, const FileRows& rows) : path_(path), rows_(rows) {}
  void Make(std::int32_t lineNumber, const RecordRewrite& record, std::string_view text,
            RowBytes& out) const override {
    if (record.isRecord) rows_.Append(EventOf(path_, lineNumber, record, text), out);
  }

 private:
  const fs::path& path_;
  const FileRows& rows_;
};

// An open file closed when its owner ends.
struct OpenedFile {
  std::FILE* file = nullptr;
  ~OpenedFile() { Close(); }
  void Close() {
    if (file) std::fclose(file);
    file = nullptr;
  }
};

}  // namespace

RecordTally CountRecords(const fs::path& path, FileOperations& files, bool hash, ConversionWorkers* workers) {
  RecordTally tally;
  errno = 0;
  std::FILE* file = files.Open(path, "rb");
  if (!file) {
    tally.error = Text(path) + " を読み込めません" + Reason(LastError());
    return tally;
  }
  if (workers) {
    // Counted on the workers; anything out of the ordinary (a line too
    // long, a failing read, too little memory) is counted again below from
    // the start, which names it as ever.
    std::optional<ContentHasher> chunkHasher;
    if (hash) chunkHasher.emplace();
    ChunkCount count;
    try {
      count = CountLinesInChunks(file, *workers, chunkHasher ? &*chunkHasher : nullptr, kSurveyChunk, kMaxLineBytes);
    } catch (const std::bad_alloc&) {
      count.complete = false;
    }
    if (count.complete) {
      tally.lines = count.lines;
      tally.records = count.records;
      if (chunkHasher) tally.digest = chunkHasher->Digest();
      std::fclose(file);
      return tally;
    }
    std::rewind(file);
  }
  LineReader reader(file);
  std::optional<ContentHasher> hasher;
  if (hash) {
    hasher.emplace();
    reader.CopyBytesTo([&hasher](std::string_view bytes) { hasher->Add(bytes.data(), bytes.size()); });
  }
  std::string_view line;
  while (reader.Next(line)) {
    CountUp(tally.lines);
    if (reader.TooLong()) {
      tally.error = TooLongText(path, tally.lines);
      break;
    }
    if (IsA01Record(line)) CountUp(tally.records);
  }
  if (reader.Failed()) tally.error = Text(path) + " の読み込み中にｴﾗｰが発生しました" + Reason(LastError());
  if (hasher) tally.digest = hasher->Digest();
  std::fclose(file);
  return tally;
}

namespace {

// Where the character that ends at end begins in UTF-8 text: a lead byte
// with the continuation bytes it announces, else (bytes that are no UTF-8)
// the last byte alone.
std::size_t CharacterStart(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  std::size_t continuation = 0;
  while (start > 0 && continuation < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++continuation;
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const std::size_t announced = lead >= 0xF0 && lead <= 0xF4   ? 3
                                : lead >= 0xE0 && lead <= 0xEF ? 2
                                : lead >= 0xC2 && lead <= 0xDF ? 1
                                                               : 0;
  return continuation > 0 && announced == continuation ? start : end - 1;
}

}  // namespace

fs::path BackupPathFor(const fs::path& path) {
  // The characters "sim" of "site1.sim"; counted as characters, so that a
  // name ending in double-byte characters gets the same backup everywhere.
  constexpr int kReplaced = 3;
  const std::string name = PathToUtf8(path.filename());
  std::size_t cut = name.size();
  for (int k = 0; k < kReplaced; ++k) {
    if (cut == 0) return {};
    cut = CharacterStart(name, cut);
  }
  // The same characters in the system's own path units.
  const std::size_t replacedUnits = PathFromUtf8(std::string_view(name).substr(cut)).native().size();
  auto text = path.native();
  text.resize(text.size() - replacedUnits);
  fs::path backup(text);
  backup += "BAK";
  return backup;
}

std::error_code MoveBackupAside(const fs::path& backup, FileOperations& files, fs::path* movedTo) {
  FileInfo existing;
  const std::error_code there = files.InspectEntry(backup, existing);
  if (there) return IsMissing(there) ? std::error_code() : there;
  if (!existing.regular && !existing.symlink) return std::make_error_code(std::errc::is_a_directory);
  for (unsigned long long n = 1;; ++n) {
    fs::path candidate = backup;
    candidate += ".";
    candidate += std::to_string(n);
    FileInfo taken;
    const std::error_code looked = files.InspectEntry(candidate, taken);
    if (!looked) continue;                  // that name is taken
    if (!IsMissing(looked)) return looked;  // the real reason: a name too long, a folder that cannot be searched
    const std::error_code error = files.RenameNoReplace(backup, candidate);
    if (!error) {
      if (movedTo) *movedTo = std::move(candidate);
      return {};
    }
    if (error == std::errc::file_exists) continue;  // taken since it was looked at
    // Gone already (another program moved it) is no failure; a name that
    // cannot be made (some systems say "not found" for one too long) is.
    FileInfo still;
    if (IsMissing(error) && IsMissing(files.InspectEntry(backup, still))) return {};
    return error;
  }
}

namespace {

// Gives the complete, synced copy its backup name, never replacing or
// following what is there: an existing backup is moved aside (MoveBackupAside)
// and the name tried again. movedAside: where the backup that was there
// went (the first one moved; empty when there was none).
std::error_code PlaceBackup(const fs::path& copy, const fs::path& backup, FileOperations& files,
                            fs::path& movedAside) {
  for (int attempt = 0; attempt < kBackupPlacings; ++attempt) {
    const std::error_code error = files.RenameNoReplace(copy, backup);
    if (error != std::errc::file_exists) return error;
    if (const std::error_code moved = MoveBackupAside(backup, files, movedAside.empty() ? &movedAside : nullptr)) {
      return moved;
    }
  }
  // Something puts a name there as fast as it is moved aside.
  return std::make_error_code(std::errc::file_exists);
}

struct Locking {
  bool ok = true;
  fs::path busyFolder;
};

Locking LockFolders(const fs::path& a, const fs::path& b, FolderLocks& locks) {
  Locking locking;
  for (const fs::path& folder : {a, b}) {
    if (locks.Lock(folder) == FolderLocks::Result::Busy) {
      locking.ok = false;
      locking.busyFolder = folder;
      return locking;
    }
  }
  return locking;
}

}  // namespace

FileOutcome RewriteFile(const fs::path& path, const RewriteSettings& settings, FileOperations& files) {
  FileOutcome outcome;
  outcome.path = path;
  outcome.lines = settings.lineCount;
  const fs::path backup = BackupPathFor(path);
  outcome.backupPath = backup;
  if (backup.empty()) {
    return Failure(outcome, Text(path) + " はﾌｧｲﾙ名が短すぎてﾊﾞｯｸｱｯﾌﾟのﾌｧｲﾙ名を作れないため、変換しませんでした");
  }
  if (SameFile(path, backup)) {
    return Failure(outcome, Text(path) + " はﾊﾞｯｸｱｯﾌﾟのﾌｧｲﾙ名 " + Text(backup) +
                                " と同じﾌｧｲﾙになるため、変換しませんでした");
  }

  // A backup name held by a folder (or a device) is not moved aside: only
  // files and links are.
  FileInfo existing;
  if (!files.InspectEntry(backup, existing) && !existing.regular && !existing.symlink) {
    return Failure(outcome, "ﾊﾞｯｸｱｯﾌﾟ先 " + Text(backup) + " がﾌｫﾙﾀﾞ (通常のﾌｧｲﾙでないもの) のため、" + Text(path) +
                                " は変換しませんでした");
  }

  // A name that is a symbolic link stays a link: the file it leads to is
  // rewritten, in its own folder; the backup lies beside the name.
  fs::path real = path;
  FileInfo entry;
  if (!files.InspectEntry(path, entry) && entry.symlink) {
    std::error_code error;
    real = fs::canonical(path, error);
    if (error) return Failure(outcome, Text(path) + " のﾘﾝｸ先を読み込めないため、変換しませんでした" + Reason(error));
  }

  FolderLocks ownLocks;
  const Locking locking = LockFolders(FolderOf(real), FolderOf(backup), settings.locks ? *settings.locks : ownLocks);
  if (!locking.ok) {
    return Failure(outcome, "ﾌｫﾙﾀﾞ " + Text(locking.busyFolder) + " では別の変換が実行中のため、" + Text(path) +
                                " は変換しませんでした。その変換が終わってからもう一度実行してください");
  }

  // Opened for reading and writing, though it is only read: a file this
  // user may not write (read-only, immutable, on a read-only disk) is not
  // rewritten either.
  OpenedFile in;
  errno = 0;
  in.file = files.Open(real, "r+b");
  if (!in.file) {
    return Failure(outcome, Text(path) + " を書き換えられないため、変換しませんでした" + Reason(LastError()));
  }
  FileInfo before;
  std::error_code error = files.InspectOpen(in.file, before);
  if (error) return Failure(outcome, Text(path) + " を調べられないため、変換しませんでした" + Reason(error));
  if (!before.regular) return Failure(outcome, Text(path) + " は通常のﾌｧｲﾙではないため、変換しませんでした");

  Temporary copy(files);       // the backup, beside the name
  Temporary converted(files);  // the new contents, beside the file
  // Forces the two while they are written; declared after them, so that
  // it is finished before they are closed on every way out.
  EarlySync early;
  error = copy.Create(FolderOf(backup));
  if (!error) error = converted.Create(FolderOf(real));
  if (error) {
    return Failure(outcome, Text(path) + " の変換に使う一時ﾌｧｲﾙを作成できないため、変換しませんでした" + Reason(error));
  }

  RunDisplay& display = *settings.display;
  const std::int32_t maximum = settings.lineCount < std::numeric_limits<std::int32_t>::max() ? settings.lineCount + 1
                                                                                             : settings.lineCount;
  display.SetLineProgress(0, maximum, 0);
  display.ShowLineProgress(true);

  // One pass: every byte read goes to the backup as it is, every line through
  // RewriteRecord to the new contents.
  std::string problem;
  bool stopped = false;
  // A copy that is to be deleted is never synced: no need to hurry it.
  const bool keepingCopy = !settings.deleteBackup;
  LineReader reader(in.file);
  std::string copyProblem;
  // The former and the converted contents' digests, for the ledger.
  std::optional<ContentHasher> formerHash;
  std::optional<ContentHasher> convertedHash;
  if (settings.witness || settings.surveyed) {
    formerHash.emplace();
    convertedHash.emplace();
  }
  try {
    reader.CopyBytesTo([&](std::string_view bytes) {
      if (formerHash) formerHash->Add(bytes.data(), bytes.size());
      errno = 0;
      if (copyProblem.empty() && files.Write(bytes.data(), bytes.size(), copy.file()) != bytes.size()) {
        copyProblem = Text(path) + " のﾊﾞｯｸｱｯﾌﾟを書き込めないため、変換しませんでした" + Reason(LastError());
      }
    });
    std::string buffer;
    buffer.reserve(2 * kWriteBlock);
    // Both copies are given the disk's hints as the converted one grows.
    WritePace pace;
    // Hands bytes of the converted contents to the system, in one write.
    auto write = [&](const char* bytes, std::size_t size) {
      if (convertedHash) convertedHash->Add(bytes, size);
      errno = 0;
      if (files.Write(bytes, size, converted.file()) != size) {
        problem = Text(path) + " の変換後の内容を書き込めないため、変換しませんでした" + Reason(LastError());
      }
      const WritePace::Hint hint = pace.Wrote(size);
      if (hint != WritePace::Hint::None) {
        files.StartWriteBack(converted.file());
        if (keepingCopy) files.StartWriteBack(copy.file());
      }
      if (hint == WritePace::Hint::StartWriteBackAndForce) {
        early.Request(converted.file());
        if (keepingCopy) early.Request(copy.file());
      }
    };
    auto flush = [&]() {
      write(buffer.data(), buffer.size());
      buffer.clear();
    };
    // The observer's rows made on the workers, where it takes them so.
    RecordRows* const rows = settings.workers && settings.observer ? settings.observer->Rows() : nullptr;
    // What is done with each rewritten line, in file order, whichever
    // thread rewrote it; false ends the pass.
    // text: the line as rewritten (in buffer).
    const auto take = [&](std::int32_t i, const RecordRewrite& record, std::string_view text) {
      if (record.isRecord) {
        Count(outcome.counts, record);
        if (record.corrections.reached != 0) CountCorrections(outcome.counts, record);
        if (settings.observer && !rows) settings.observer->OnRecord(EventOf(path, i, record, text));
      }
    };
    const auto stopBefore = [&](std::int32_t linesDone) {
      return (linesDone & (kStopCheckLines - 1)) == 0 && display.StopRequested();
    };
    if (settings.workers) {
      OrderedLines lines;
      lines.stopBefore = stopBefore;
      // The converted bytes not written yet: those in buffer, then the
      // run of the block's rewritten lines taken since (written from the
      // block, or moved into buffer once the block is taken): the same
      // writes of the same bytes as on one thread, without copying every
      // line.
      const char* runBegin = nullptr;
      const char* runEnd = nullptr;
      const auto keepRun = [&] {
        if (runBegin != runEnd) buffer.append(runBegin, static_cast<std::size_t>(runEnd - runBegin));
        runBegin = runEnd = nullptr;
      };
      lines.take = [&](std::int32_t i, const RecordRewrite& record, std::string_view text) {
        if (text.data() != runEnd) {
          keepRun();
          runBegin = text.data();
        }
        runEnd = text.data() + text.size();
        take(i, record, text);
        const auto run = static_cast<std::size_t>(runEnd - runBegin);
        if (buffer.size() + run >= kWriteBlock) {
          if (buffer.empty()) {
            write(runBegin, run);
          } else {
            buffer.append(runBegin, run);
            flush();
          }
          runBegin = runEnd;
        }
        return problem.empty();
      };
      lines.blockTaken = keepRun;
      lines.progress = [&](std::int32_t i) { display.SetLineProgress(0, maximum, i); };
      lines.tooLong = [&](std::int32_t i) { problem = TooLongText(path, i); };
      lines.copyFailed = [&] { return !copyProblem.empty(); };
      std::unique_ptr<FileRows> fileRows;
      std::optional<RowsOnWorkers> rowsOnWorkers;
      if (rows) {
        fileRows = rows->ForFile(path);
        rowsOnWorkers.emplace(path, *fileRows);
        lines.products = &*rowsOnWorkers;
        lines.takeMade = [rows](RowBytes& made) { rows->TakeRows(made); };
      }
      // Only an observer that takes every record through OnRecord looks
      // beyond the counts.
      lines.wholeRecords = settings.observer != nullptr && !rows;
      stopped = RewriteInBlocks(reader, *settings.pattern, *settings.workers, lines) == BlockPassEnd::Stopped;
    } else {
      std::string_view line;
      std::int32_t i = 0;
      for (;;) {
        if (stopBefore(i)) {
          stopped = true;
          break;
        }
        if (!reader.Next(line)) break;
        CountUp(i);
        if (reader.TooLong()) {
          problem = TooLongText(path, i);
          break;
        }
        const std::size_t lineStart = buffer.size();
        const RecordRewrite record = RewriteRecord(line, *settings.pattern, *settings.conversion, buffer);
        buffer += "\r\n";
        take(i, record, std::string_view(buffer).substr(lineStart));
        if (buffer.size() >= kWriteBlock) flush();
        if (!problem.empty() || !copyProblem.empty()) break;
        display.SetLineProgress(0, maximum, i);
      }
    }
    if (problem.empty()) problem = copyProblem;
    if (problem.empty() && !stopped && reader.Failed()) {
      problem = Text(path) + " の読み込み中にｴﾗｰが発生しました" + Reason(LastError());
    }
    if (problem.empty() && !stopped && !buffer.empty()) flush();
  } catch (const std::bad_alloc&) {
    problem = "ﾒﾓﾘが足りないため、" + Text(path) + " は変換しませんでした";
  }
  if (stopped || !problem.empty()) {
    // Nothing was put in place: the temporary files go, the file stays.
    display.ShowLineProgress(false);
    if (stopped) {
      outcome.status = FileStatus::Stopped;
      outcome.counts = RecordCounts{};  // nothing of it was converted
    }
    return stopped ? outcome : Failure(outcome, problem + "。" + Text(path) + " は元のままです");
  }

  // What was read is the whole file as it was opened: same size, same time,
  // and the bytes up to its end.
  FileInfo after;
  bool changed =
      files.InspectOpen(in.file, after) || !SameContentsAsBefore(before, after) || reader.BytesRead() != before.size;
  // Or since the survey: what was looked up in the ledger is not what was
  // converted.
  if (settings.surveyed && formerHash && !(formerHash->Digest() == *settings.surveyed)) changed = true;
  in.Close();

  // The backup is kept when asked for, when a record was left unchanged or
  // failed (its original coordinates are nowhere else), and when the file
  // changed during the run (it holds what was read).
  const bool mustKeep = outcome.counts.unchanged > 0 || outcome.counts.failed > 0;
  bool keepBackup = !settings.deleteBackup || mustKeep || changed;
  // Complete and on the disk before it has its name; the converted file
  // likewise before it takes the file's name. A backup that will be deleted
  // needs no sync: it only stands by in case the file changes under us.
  early.Finish();
  error = copy.Finish(before, true, keepBackup);
  if (!error) error = converted.Finish(before, false, true);
  if (error) {
    display.ShowLineProgress(false);
    return Failure(outcome, Text(path) + " の変換後の内容をﾃﾞｨｽｸに書き込めないため、変換しませんでした" +
                                Reason(error) + "。" + Text(path) + " は元のままです");
  }
  fs::path movedAside;  // the older backup, moved aside for this one
  const auto placeBackup = [&]() -> std::error_code {
    const std::error_code placed = PlaceBackup(copy.path(), backup, files, movedAside);
    if (!placed) {
      copy.Placed();
      outcome.backupKept = true;
    }
    return placed;
  };
  if (keepBackup) {
    error = placeBackup();
    if (error) {
      display.ShowLineProgress(false);
      return Failure(outcome, Text(path) + " のﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " を作成できないため、変換しませんでした" +
                                  Reason(error) + "。" + Text(path) + " は元のままです");
    }
  }

  // The file's turn to be replaced; a run stopped before it leaves the file
  // as it was, with no backup made for it (the backup is a synced copy of
  // the file's contents, which stay where they are).
  if (settings.turn && !settings.turn->AwaitTurn()) {
    if (outcome.backupKept && !files.Remove(backup) && !movedAside.empty()) files.RenameNoReplace(movedAside, backup);
    display.ShowLineProgress(false);
    outcome.status = FileStatus::Stopped;
    outcome.backupKept = false;
    outcome.counts = RecordCounts{};
    return outcome;
  }

  // The last look before the replace, at the name itself: another program
  // may have saved the file (a new file under its name) or written to it.
  if (!changed) {
    FileInfo now;
    changed = files.InspectEntry(real, now) || !now.regular || !SameContentsAsBefore(before, now);
  }
  if (changed) {
    if (!keepBackup) placeBackup();
    display.ShowLineProgress(false);
    std::string text = Text(path) + " は変換中にほかのﾌﾟﾛｸﾞﾗﾑによって変更されたため、変換しませんでした。" +
                       Text(path) + " はそのﾌﾟﾛｸﾞﾗﾑが残した内容のままです";
    if (outcome.backupKept) text += "。変換前に読み込んだ内容はﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " にあります";
    return Failure(outcome, text);
  }

  // The ledger's entry, complete and on the disk before the file changes:
  // the file can then never hold converted contents that no entry names.
  if (settings.witness) {
    settings.witness->BeforeReplace(
        ReplaceFacts{path, formerHash->Digest(), convertedHash->Digest(), keepBackup ? backup : fs::path()});
  }
  error = files.Replace(converted.path(), real);
  if (error) {
    display.ShowLineProgress(false);
    std::string text = Text(path) + " を変換後の内容に置き換えられないため、変換しませんでした" + Reason(error) + "。" +
                       Text(path) + " は元のままです";
    return Failure(outcome, text);
  }
  converted.Placed();
  outcome.status = FileStatus::Converted;

  if (!keepBackup) {
    error = copy.Discard();
    if (error) outcome.error = "ﾊﾞｯｸｱｯﾌﾟを削除できませんでした" + Reason(error);
  }
  if (before.links > 1) {
    outcome.notice =
        Text(path) + " にはほかの名前 (ﾊｰﾄﾞﾘﾝｸ) もあります。変換したのはこの名前だけで、ほかの名前は元の内容のままです";
  }
  display.ShowLineProgress(false);
  return outcome;
}

}  // namespace tenkova
