#include "batch/RunConversion.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "batch/ConversionGuard.h"
#include "batch/ConversionWorkers.h"
#include "batch/FileOperations.h"
#include "batch/FileRecording.h"
#include "batch/FileRewrite.h"
#include "batch/FolderListing.h"
#include "batch/FolderLocks.h"
#include "batch/OutputPattern.h"
#include "batch/RunReport.h"
#include "batch/RunTexts.h"
#include "common/NumberPattern.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

std::string Concat(std::string_view a, std::string_view b) {
  std::string text(a);
  text += b;
  return text;
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal();
}

// The run's use of the ledger: read once at the start, one entry appended
// for every file just before it is replaced (from whichever thread rewrites
// it, in the files' order: a file on a worker takes its replace in its turn).
// Its first failure is said once, after the file it happened to; the run
// then goes on without it.
class RunLedgerUse : public ReplaceWitness {
 public:
  RunLedgerUse(const ConversionRequest& request, const RunLedger& use) : request_(request), use_(use) {}

  // Reads the ledger; false (and the problem noted) when it cannot be.
  void Open() {
    if (!use_.ledger) return;
    contents_ = use_.ledger->Read();
    if (contents_.error) {
      Fail("変換の記録 " + PathToUtf8(use_.ledger->File()) +
           " を読み込めないため、変換済みのﾌｧｲﾙかどうかを確かめずに変換します。この変換は記録しません (" +
           ErrorText(contents_.error) + ")");
      return;
    }
    run_ = NewRunId();
    template_.run = run_;
    template_.direction = request_.direction;
    template_.datumShift = request_.chain.datumShift;
    template_.zone = request_.zone;
    template_.digits = request_.digits;
    if (request_.chain.datumShift) {
      template_.parameterFile = Absolute(request_.parameterPath);
      // The hash the engine's load took of the very bytes it read, when it
      // is given: the file is then not read a second time.
      if (request_.chain.parameterHash) {
        template_.parameterHash = *request_.chain.parameterHash;
      } else if (const std::optional<Hash128> hash = HashFile(request_.parameterPath)) {
        template_.parameterHash = *hash;
      }
    }
    for (const CorrectionGridNote& grid : request_.chain.grids) {
      LedgerGrid noted{Absolute(grid.path), {}};
      if (const std::optional<Hash128> hash = HashFile(grid.path)) noted.hash = *hash;
      template_.grids.push_back(std::move(noted));
    }
    usable_ = true;
  }

  bool Usable() const {
    const std::lock_guard guard(mutex_);
    return usable_;
  }
  const LedgerContents& Contents() const { return contents_; }
  ConversionGuard* Guard() const { return use_.guard; }
  const std::string& Run() const { return run_; }
  bool Recorded() const {
    const std::lock_guard guard(mutex_);
    return recorded_;
  }

  // The problem not yet shown, once: empty when there is none or it was
  // taken already.
  std::string TakeProblem() {
    const std::lock_guard guard(mutex_);
    if (shown_ || problem_.empty()) return {};
    shown_ = true;
    return problem_;
  }
  std::string Problem() const {
    const std::lock_guard guard(mutex_);
    return problem_;
  }

  void BeforeReplace(const ReplaceFacts& facts) override { Record(facts, {}); }

  // Appends the file's entry (queued: called once it has its place in the
  // ledger's order, also when it is not written); false when it could not be
  // written.
  bool Record(const ReplaceFacts& facts, const std::function<void()>& queued) {
    if (!Usable()) {
      if (queued) queued();
      return true;
    }
    LedgerEntry entry = template_;
    entry.file = Absolute(facts.path);
    entry.before = facts.before;
    entry.after = facts.after;
    entry.backup = Absolute(facts.backup);
    const std::error_code error = use_.ledger->Append(entry, queued);
    if (error) {
      Fail("変換の記録 " + PathToUtf8(use_.ledger->File()) + " に書き込めないため、記録せずに変換を続けます (" +
           ErrorText(error) + ")");
      return false;
    }
    const std::lock_guard guard(mutex_);
    recorded_ = true;
    return true;
  }

  // The order of the entries of files replaced several at a time: the files
  // let through get numbers 0, 1, 2, ... in the files' order, and a file
  // queues its entry once every earlier number has queued its own or gone
  // without one (Pass).
  void AwaitOrder(std::uint64_t number) {
    std::unique_lock lock(orderMutex_);
    orderMoved_.wait(lock, [&] { return nextInOrder_ == number; });
  }
  void PassOrder(std::uint64_t number) {
    {
      const std::lock_guard lock(orderMutex_);
      passed_.insert(number);
      while (passed_.erase(nextInOrder_) != 0) ++nextInOrder_;
    }
    orderMoved_.notify_all();
  }

 private:
  void Fail(std::string text) {
    const std::lock_guard guard(mutex_);
    usable_ = false;
    if (problem_.empty()) problem_ = std::move(text);
  }

  const ConversionRequest& request_;
  const RunLedger& use_;
  LedgerContents contents_;
  LedgerEntry template_;  // the run's part of every entry
  std::string run_;
  mutable std::mutex mutex_;
  bool usable_ = false;
  bool recorded_ = false;
  bool shown_ = false;
  std::string problem_;
  std::mutex orderMutex_;
  std::condition_variable orderMoved_;
  std::uint64_t nextInOrder_ = 0;
  std::set<std::uint64_t> passed_;  // numbers passed before their turn
};

struct RunContext {
  const ConversionRequest& request;
  RunDisplay& display;
  RecordObserver* observer;
  FileOperations& files;
  NumberPattern pattern;
  const PointConversion& conversion;
  FolderLocks& locks;  // every folder the run writes in, each locked once
  RunLedgerUse& ledger;
  const ParallelConversions& parallel;
  std::unique_ptr<ConversionWorkers> workers;  // made for the first file rewritten on several threads

  bool oneThread = false;  // the system gave no threads, or too little memory for them

  // True when the run may convert on workers of its own.
  bool MayUseWorkers() const { return !oneThread && parallel.jobs > 1 && parallel.make && parallel.messages; }

  // count workers with conversions of the run's direction; none when the
  // system gives no threads or too little memory for them.
  std::unique_ptr<ConversionWorkers> MakeWorkers(int count) {
    const Direction direction = request.direction;
    const auto make = [this, direction](MessageSink& messages) { return parallel.make(direction, messages); };
    std::unique_ptr<ConversionWorkers> made;
    try {
      made = std::make_unique<ConversionWorkers>(count, make, *parallel.messages);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    if (made->Jobs() == 0) return nullptr;
    return made;
  }

  // The workers, or none to convert on the run's thread.
  ConversionWorkers* Workers() {
    if (!MayUseWorkers()) return nullptr;
    if (!workers) {
      workers = MakeWorkers(parallel.jobs);
      if (!workers) oneThread = true;
    }
    return workers.get();
  }
};

// A message shown in the middle of a run, with the default pointer.
void ShowProblem(RunDisplay& display, std::string_view text) {
  display.SetBusy(false);
  display.ShowMessage(text);
  display.SetBusy(true);
}

// The ledger's problem, the first time it arises.
void ShowLedgerProblem(RunContext& run) {
  const std::string problem = run.ledger.TakeProblem();
  if (!problem.empty()) ShowProblem(run.display, problem);
}

// Looks up every file the survey found to convert: one that holds the
// output of an earlier conversion from the datum this run starts from is
// guarded; one converted earlier the other way gets a note. The guard is
// asked once for all guarded files. False when it answered Cancel.
bool ApplyGuard(RunContext& run, std::vector<FileOutcome>& table, RunSummary& summary) {
  if (!run.ledger.Usable()) return true;
  std::vector<GuardedFile> guarded;
  std::vector<std::size_t> where;
  for (std::size_t k = 0; k < table.size(); ++k) {
    FileOutcome& entry = table[k];
    if (entry.status != FileStatus::NoRecords || entry.records == 0) continue;
    const LedgerEntry* earlier = LatestOutput(run.ledger.Contents(), entry.digest);
    if (!earlier) continue;
    entry.convertedBefore = ConvertedBeforeText(entry.path, *earlier);
    if (!GuardsAgainst(*earlier, run.request.direction, run.request.chain)) continue;
    guarded.push_back({entry.path, *earlier});
    where.push_back(k);
  }
  if (guarded.empty()) return true;
  const GuardAnswer answer = run.ledger.Guard() ? run.ledger.Guard()->AskAboutConverted(guarded) : GuardAnswer::Skip;
  if (answer == GuardAnswer::Cancel) {
    summary.cancelled = true;
    summary.nothingToConvert = true;
    return false;
  }
  if (answer == GuardAnswer::Skip) {
    for (const std::size_t k : where) {
      table[k].status = FileStatus::AlreadyConverted;
      ++summary.alreadyConverted;
    }
  }
  return true;
}

// The step of one file, the same whichever thread runs it: the rewrite,
// with the display, observer and conversion of that thread (blocks: the
// workers for its records, or none).
FileOutcome ConvertFile(RunContext& run, const std::filesystem::path& path, std::int32_t records, std::int32_t lines,
                        const ContentDigest& digest, RunDisplay& display, RecordObserver* observer,
                        const PointConversion& conversion, ConversionWorkers* blocks, FileOperations& files,
                        ReplaceTurn* turn = nullptr, ReplaceWitness* witness = nullptr) {
  RewriteSettings settings;
  settings.deleteBackup = run.request.deleteBackup;
  settings.lineCount = lines;
  settings.pattern = &run.pattern;
  settings.conversion = &conversion;
  settings.display = &display;
  settings.observer = observer;
  settings.locks = &run.locks;
  settings.workers = blocks;
  settings.turn = turn;
  if (run.ledger.Usable()) {
    settings.witness = witness ? witness : &run.ledger;
    settings.surveyed = &digest;
  }
  FileOutcome outcome = RewriteFile(path, settings, files);
  outcome.records = records;
  outcome.digest = digest;
  return outcome;
}

// On the run's thread.
FileOutcome Rewrite(RunContext& run, const std::filesystem::path& path, std::int32_t records, std::int32_t lines,
                    const ContentDigest& digest) {
  return ConvertFile(run, path, records, lines, digest, run.display, run.observer, run.conversion, run.Workers(),
                     run.files);
}

// Files of at most this many lines are converted by a worker each, several
// at once, and what they did written down for the run's thread; longer ones
// are converted one at a time in blocks on every worker (their records would
// make a long recording).
constexpr std::int32_t kSmallFileLines = 8192;

// A small file is a fraction of a millisecond of processor work and some
// milliseconds of waiting for its syncs, and syncs that wait at the same
// time are served together (a journal commits them at once, a disk takes
// several writes at a time, the ledger writes their entries in one go):
// a folder run has this many small
// files under way for each processor thread (at most kMostFilesUnderWay),
// of which only as many as it has processor threads do processor work at a
// time (ProcessorPlaces).
constexpr int kFilesUnderWayPerJob = 8;
constexpr int kMostFilesUnderWay = 64;

// The processor threads' places of a folder run: a file takes one to
// convert its lines and gives it up when it starts waiting for the disk.
class ProcessorPlaces {
 public:
  explicit ProcessorPlaces(int places) : free_(places) {}

  void Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0; });
    --free_;
  }
  void GiveUp() {
    {
      const std::lock_guard lock(mutex_);
      ++free_;
    }
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
};

// The run's file operations for one file, giving its processor place up at
// its first sync (what follows is waiting for the disk: syncs, renames, the
// ledger's entry) or when it ends, whichever comes first.
class WaitingFileOperations final : public FileOperations {
 public:
  WaitingFileOperations(FileOperations& files, ProcessorPlaces& places) : files_(files), places_(places) {
    places_.Take();
  }
  ~WaitingFileOperations() override { GiveUp(); }
  WaitingFileOperations(const WaitingFileOperations&) = delete;
  WaitingFileOperations& operator=(const WaitingFileOperations&) = delete;

  std::FILE* Open(const std::filesystem::path& path, const char* mode) override { return files_.Open(path, mode); }
  std::size_t Write(const char* data, std::size_t size, std::FILE* file) override {
    return files_.Write(data, size, file);
  }
  std::error_code Close(std::FILE* file) override { return files_.Close(file); }
  std::error_code Remove(const std::filesystem::path& path) override { return files_.Remove(path); }
  std::error_code CreateTemporary(const std::filesystem::path& folder, TemporaryFile& temporary) override {
    return files_.CreateTemporary(folder, temporary);
  }
  std::error_code Sync(std::FILE* file) override {
    GiveUp();
    return files_.Sync(file);
  }
  void StartWriteBack(std::FILE* file) override { files_.StartWriteBack(file); }
  std::error_code KeepAttributes(std::FILE* file, const FileInfo& original, bool keepModified) override {
    return files_.KeepAttributes(file, original, keepModified);
  }
  std::error_code Inspect(const std::filesystem::path& path, FileInfo& info) override {
    return files_.Inspect(path, info);
  }
  std::error_code InspectEntry(const std::filesystem::path& path, FileInfo& info) override {
    return files_.InspectEntry(path, info);
  }
  std::error_code InspectOpen(std::FILE* file, FileInfo& info) override { return files_.InspectOpen(file, info); }
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    GiveUp();
    return files_.Replace(from, to);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    GiveUp();
    return files_.RenameNoReplace(from, to);
  }

  // The place given up now (once).
  void GiveUp() {
    if (holding_) places_.GiveUp();
    holding_ = false;
  }

 private:
  FileOperations& files_;
  ProcessorPlaces& places_;
  bool holding_ = true;
};

// A file converted on a worker, its display, report rows and messages
// written down. Once its converted copy and backup are on the disk it waits
// for its turn: the run's thread asks its stop questions, in the order of
// one thread, and lets it go on to its last look, ledger entry and replace,
// or tells it that the run stopped before it (the file then stays as it
// was). Files let through queue their ledger entries in the files' order.
struct FileTask final : ConversionWorkers::Task, ReplaceTurn, ReplaceWitness {
  FileTask(RunContext& context, const FileOutcome& entry, const std::atomic<bool>& stop, ProcessorPlaces& placesOfRun)
      : run(context),
        path(entry.path),
        records(entry.records),
        lines(entry.lines),
        digest(entry.digest),
        places(placesOfRun),
        recording(stop) {}

  void Run(const PointConversion& conversion, HeldMessages& held) override {
    held.PassTo(&recording);
    try {
      WaitingFileOperations operations(run.files, places);
      files = &operations;
      outcome = ConvertFile(run, path, records, lines, digest, recording, run.observer ? &recording : nullptr,
                            conversion, nullptr, operations, this, this);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    files = nullptr;
    held.PassTo(nullptr);
    const std::lock_guard lock(mutex);
    if (answer == Answer::Replace && !passed) run.ledger.PassOrder(number);  // ended without an entry
    passed = true;
    state = State::Ended;
    changed.notify_all();
  }

  // On the worker: waits for the run's answer, holding no processor place.
  bool AwaitTurn() override {
    if (files) files->GiveUp();
    std::unique_lock lock(mutex);
    state = State::AtItsTurn;
    changed.notify_all();
    changed.wait(lock, [this] { return answer != Answer::None; });
    return answer == Answer::Replace;
  }

  // On the worker, in its turn: its entry after those of the files before.
  void BeforeReplace(const ReplaceFacts& facts) override {
    run.ledger.AwaitOrder(number);
    ledgerFailed = !run.ledger.Record(facts, [this] {
      run.ledger.PassOrder(number);
      passed = true;
    });
  }

  // On the run's thread: whether the file waits for its turn or has ended
  // without reaching it (what it did so far is then written down in
  // recording), and waiting for that.
  bool Ready() {
    const std::lock_guard lock(mutex);
    return state != State::Converting;
  }
  void AwaitReady() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return state != State::Converting; });
  }
  // After AwaitReady: whether it ended before its turn with something to
  // say (a failure, a notice) or nothing at all (out of memory).
  bool EndedSaying() {
    const std::lock_guard lock(mutex);
    return state == State::Ended && (outOfMemory || !outcome.error.empty() || !outcome.notice.empty());
  }

  // The run's answer, once: replace the file (its entry numbered order in
  // the ledger's order), or leave it as it was (no matter to a file that
  // has ended).
  void Tell(bool replace, std::uint64_t order = 0) {
    const std::lock_guard lock(mutex);
    if (answer != Answer::None) return;
    answer = replace ? Answer::Replace : Answer::LeaveAsItWas;
    number = order;
    if (replace && state == State::Ended) run.ledger.PassOrder(number);  // no entry to come
    changed.notify_all();
  }

  RunContext& run;
  const std::filesystem::path path;
  const std::int32_t records;
  const std::int32_t lines;
  const ContentDigest digest;
  ProcessorPlaces& places;
  FileRecording recording;
  FileOutcome outcome;
  bool outOfMemory = false;
  bool ledgerFailed = false;  // its entry could not be written

 private:
  enum class State : std::uint8_t { Converting, AtItsTurn, Ended };
  enum class Answer : std::uint8_t { None, Replace, LeaveAsItWas };
  WaitingFileOperations* files = nullptr;  // while it runs
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Converting;
  Answer answer = Answer::None;
  std::uint64_t number = 0;  // in the ledger's order, once let through
  bool passed = false;       // its number passed on
};

// The workers of a folder run's small files: kFilesUnderWayPerJob for each
// processor thread, at most one for each small file to convert; none when
// the run converts on its own thread or the system gives no threads.
std::unique_ptr<ConversionWorkers> MakeFileWorkers(RunContext& run, std::int32_t smallFiles) {
  if (!run.MayUseWorkers()) return nullptr;
  const long long wanted = std::min<long long>(
      {static_cast<long long>(run.parallel.jobs) * kFilesUnderWayPerJob, kMostFilesUnderWay, smallFiles});
  if (wanted < 2) return nullptr;
  return run.MakeWorkers(static_cast<int>(wanted));
}

// "変換を中止しました: 2 本のﾌｧｲﾙを変換済み、3 本は変換していません"
std::string StoppedStatus(std::int32_t converted, std::int32_t notConverted) {
  return std::string(run_text::kRunStopped) + std::to_string(converted) +
         std::string(run_text::kFilesConvertedBeforeStop) + std::to_string(notConverted) +
         std::string(run_text::kFilesNotConverted);
}

// One file. A file that could not be rewritten ends the run with its
// message, the status "... を変換できませんでした" and the target choice kept,
// so that the run is never reported as done and can be repeated at once.
RunSummary RunOneFile(RunContext& run) {
  RunSummary summary;
  RunDisplay& display = run.display;
  const std::filesystem::path& path = run.request.simaPath;
  const std::string pathText = PathToUtf8(path);
  const RecordTally tally = CountRecords(path, run.files, run.ledger.Usable(), run.Workers());
  FileOutcome counted;
  counted.path = path;
  counted.lines = tally.lines;
  counted.records = tally.records;
  counted.digest = tally.digest;
  if (!tally.error.empty() || tally.records == 0) {
    counted.status = tally.error.empty() ? FileStatus::NoRecords : FileStatus::Failed;
    counted.error = tally.error;
    summary.files.push_back(counted);
    summary.nothingToConvert = true;
    display.ShowMessage(tally.error.empty() ? run_text::kNoCoordinatesInFile : std::string_view(tally.error));
    return summary;
  }
  std::vector<FileOutcome> guarded{counted};
  if (!ApplyGuard(run, guarded, summary) || guarded.front().status == FileStatus::AlreadyConverted) {
    display.SetStatus(summary.cancelled ? std::string(run_text::kRunCancelled)
                                        : Concat(pathText, run_text::kAlreadyConverted));
    summary.nothingToConvert = true;
    summary.files.push_back(std::move(guarded.front()));
    return summary;
  }
  display.SetBusy(true);
  display.SetStatus(Concat(pathText, run_text::kConverting));
  display.Repaint();
  FileOutcome outcome = Rewrite(run, path, tally.records, tally.lines, tally.digest);
  outcome.convertedBefore = guarded.front().convertedBefore;
  ShowLedgerProblem(run);
  const bool converted = outcome.status == FileStatus::Converted;
  summary.stopped = outcome.status == FileStatus::Stopped;
  display.SetStatus(Concat(pathText, converted         ? run_text::kConverted
                                     : summary.stopped ? run_text::kStopped
                                                       : run_text::kNotConverted));
  display.SetBusy(false);
  if (converted) {
    summary.converted = 1;
    display.ClearTarget(Target::OneFile);
  }
  // A converted file may still carry a message: its backup could not be deleted.
  if (!outcome.error.empty()) display.ShowMessage(outcome.error);
  if (!outcome.notice.empty()) display.ShowMessage(outcome.notice);
  summary.files.push_back(std::move(outcome));
  return summary;
}

// One file reached by several names (hard links, symbolic links) is
// converted once, under the first; the others are Duplicate. Names whose
// backups would differ only in letter case (x.sim and x.SIM both give x.BAK)
// would share a backup where letter case is ignored, and two files would be
// backed up under one name: the later one is refused.
void MarkOtherNames(std::vector<FileOutcome>& table, FileOperations& files) {
  std::vector<std::pair<FileInfo, std::size_t>> seen;
  std::unordered_map<std::string, std::size_t> backups;  // folded backup name to entry
  for (std::size_t k = 0; k < table.size(); ++k) {
    FileOutcome& entry = table[k];
    if (entry.status != FileStatus::NoRecords || entry.records == 0) continue;
    FileInfo info;
    if (!files.Inspect(entry.path, info)) {
      bool duplicate = false;
      for (const auto& [other, index] : seen) {
        if (!SameIdentity(other, info)) continue;
        entry.status = FileStatus::Duplicate;
        entry.notice = PathToUtf8(entry.path) + " は " + PathToUtf8(table[index].path) + " と同じﾌｧｲﾙ (ﾘﾝｸ) のため、" +
                       PathToUtf8(table[index].path) + " として一度だけ変換します";
        duplicate = true;
        break;
      }
      if (duplicate) continue;
      seen.emplace_back(info, k);
    }
    std::string folded = PathToUtf8(BackupPathFor(entry.path).filename());
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto [it, fresh] = backups.emplace(folded, k);
    if (!fresh) {
      const FileOutcome& first = table[it->second];
      entry.status = FileStatus::Failed;
      entry.error = PathToUtf8(entry.path) + " のﾊﾞｯｸｱｯﾌﾟ " + PathToUtf8(BackupPathFor(entry.path)) + " は " +
                    PathToUtf8(first.path) + " のﾊﾞｯｸｱｯﾌﾟと大文字・小文字しか違わない名前になるため、" +
                    PathToUtf8(entry.path) + " は変換しませんでした。ﾌｧｲﾙ名を変えてから変換してください";
    }
  }
}

// Every .sim file of a folder. A file that cannot be read or rewritten is
// reported with its own message and the run goes on with the others; the
// final status counts only the files converted, and names the failures.
RunSummary RunFolder(RunContext& run) {
  RunSummary summary;
  RunDisplay& display = run.display;
  const std::filesystem::path& folder = run.request.folderPath;
  display.SetStatus(Concat(PathToUtf8(folder), run_text::kSurveying));
  display.Repaint();
  if (run.locks.Lock(folder) == FolderLocks::Result::Busy) {
    display.SetStatus("");
    display.ShowMessage("ﾌｫﾙﾀﾞ " + PathToUtf8(folder) + std::string(run_text::kFolderBusy));
    summary.nothingToConvert = true;
    return summary;
  }
  display.SetBusy(true);
  const FolderListing listing = ListSimaFiles(folder);
  if (!listing.error.empty()) {
    display.SetBusy(false);
    display.SetStatus("");
    display.ShowMessage(listing.error);
    summary.nothingToConvert = true;
    return summary;
  }

  // The survey, complete before any file is rewritten.
  std::vector<FileOutcome>& table = summary.files;
  for (const std::filesystem::path& name : listing.names) {
    if (display.StopRequested()) {
      display.SetBusy(false);
      display.SetStatus(StoppedStatus(0, 0));
      summary.stopped = true;
      summary.nothingToConvert = true;
      return summary;
    }
    const std::filesystem::path path = folder / name;
    const RecordTally tally = CountRecords(path, run.files, run.ledger.Usable());
    FileOutcome entry;
    entry.path = path;
    entry.lines = tally.lines;
    entry.records = tally.records;
    entry.digest = tally.digest;
    entry.status = tally.error.empty() ? FileStatus::NoRecords : FileStatus::Failed;
    entry.error = tally.error;
    table.push_back(std::move(entry));
  }
  MarkOtherNames(table, run.files);
  display.SetBusy(false);
  display.SetStatus("");
  std::int32_t withRecords = 0;
  for (const FileOutcome& entry : table) {
    if (entry.status == FileStatus::Failed) display.ShowMessage(entry.error);
    if (entry.status == FileStatus::NoRecords && entry.records != 0) ++withRecords;
  }
  if (withRecords == 0) {
    display.ShowMessage(table.empty() ? run_text::kNoSimaFileInFolder : run_text::kNoFileWithCoordinates);
    summary.nothingToConvert = true;
    return summary;
  }
  if (!ApplyGuard(run, table, summary)) {
    display.SetStatus(run_text::kRunCancelled);
    return summary;
  }
  const std::int32_t toConvert = withRecords - summary.alreadyConverted;

  const std::int32_t count = static_cast<std::int32_t>(table.size());
  display.SetBusy(true);
  display.SetFileProgress(0, count + 1, 0);
  display.ShowFileProgress(true);

  // Small files go to the workers ahead of the run, one per worker at a
  // time; the run's thread takes each in its turn, shows what it did and
  // lets it be replaced. A stop reaches the workers through stop (later
  // files need not be converted); a file not yet replaced stays as it was.
  const auto converts = [](const FileOutcome& entry) {
    return entry.status == FileStatus::NoRecords && entry.records != 0;
  };
  std::int32_t smallFiles = 0;
  for (const FileOutcome& entry : table) {
    if (converts(entry) && entry.lines <= kSmallFileLines) ++smallFiles;
  }
  const std::unique_ptr<ConversionWorkers> fileWorkers =
      count > 1 && run.parallel.filesAtOnce ? MakeFileWorkers(run, smallFiles) : nullptr;
  ConversionWorkers* const workers = fileWorkers.get();
  ProcessorPlaces places(std::max(run.parallel.jobs, 1));
  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<FileTask>> tasks(table.size());
  struct WaitForAll {  // whatever ends the run, no worker writes into a task that is gone
    ConversionWorkers* workers;
    std::vector<std::unique_ptr<FileTask>>& tasks;
    ~WaitForAll() {
      for (auto& task : tasks) {
        if (!task) continue;
        task->Tell(false);  // not taken by the run: left as it was
        workers->Wait(*task);
      }
    }
  } waitForAll{workers, tasks};
  std::size_t nextAhead = 0;
  std::size_t ahead = 0;  // tasks given and not yet taken
  const auto startAhead = [&](std::size_t from) {
    if (!workers) return;
    nextAhead = std::max(nextAhead, from);
    const std::size_t most = static_cast<std::size_t>(workers->Jobs());
    while (!stop.load() && nextAhead < table.size() && ahead < most) {
      const FileOutcome& entry = table[nextAhead];
      if (converts(entry)) {
        if (entry.lines > kSmallFileLines) break;  // converted in its turn, in blocks
        tasks[nextAhead] = std::make_unique<FileTask>(run, entry, stop, places);
        workers->Submit(*tasks[nextAhead]);
        ++ahead;
      }
      ++nextAhead;
    }
  };

  // The stop questions of the files on the workers are asked ahead, in the
  // order of one thread (the question before each file, then its own), as
  // soon as a file waits for its turn: a file let through takes its ledger
  // entry and replace while the files before it still take theirs, and the
  // run's thread shows each file in its turn. A long file converted in
  // blocks is asked in its turn (no file after it is under way then). No
  // question is asked beyond a file that will show a message (a failure
  // before its turn, another name's notice) before that message is shown:
  // a stop asked for while it is on the screen spares every later file.
  std::size_t asked = 0;  // the files before it are asked
  std::optional<std::size_t> sayingFile;  // asked, not yet shown, and will show a message
  std::uint64_t letThrough = 0;
  std::optional<std::size_t> stopFile;  // asked ahead, the run stopped at this file
  std::size_t stopCalls = 0;            // of its recording, up to the question that stopped it; 0: before it
  const auto askAhead = [&](bool wait) {
    if (!workers || summary.stopped || stop.load() || asked >= table.size() || sayingFile) return false;
    if (!converts(table[asked])) {  // no question
      if (table[asked].status == FileStatus::Duplicate) sayingFile = asked;
      ++asked;
      return true;
    }
    FileTask* const task = tasks[asked].get();
    if (!task || (!wait && !task->Ready())) return false;
    task->AwaitReady();
    std::optional<std::size_t> stopped;
    if (display.StopRequested()) {
      stopped = 0;
    } else {
      stopped = task->recording.AskStops(display);
    }
    if (stopped) {
      stop = true;
      stopFile = asked;
      stopCalls = *stopped;
      task->Tell(false);
    } else {
      task->Tell(true, letThrough++);
      if (task->EndedSaying()) sayingFile = asked;
    }
    ++asked;
    return true;
  };

  for (std::int32_t i = 1; i <= count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    startAhead(k + 1);
    if (sayingFile && *sayingFile < k) sayingFile.reset();  // shown
    while (askAhead(false)) {
    }
    display.SetFileProgress(0, count + 1, i);
    FileOutcome& entry = table[k];
    FileTask* const task = tasks[k].get();
    if (summary.stopped) {
      // Converted ahead or not, a file after the stop is left as it was.
      if (converts(entry)) entry.status = FileStatus::Stopped;
      if (task) task->Tell(false);
      continue;
    }
    if (!converts(entry)) {
      // Without records, failed in the survey (said above), or another name
      // of a file converted under its first name.
      if (entry.status == FileStatus::Duplicate) ShowProblem(display, entry.notice);
      asked = std::max(asked, k + 1);
      continue;
    }
    if (task) {
      while (asked <= k && askAhead(true)) {
      }
    } else {
      asked = std::max(asked, k + 1);
      if (display.StopRequested()) {
        stopFile = k;
        stopCalls = 0;
        stop = true;
      }
    }
    if (stopFile == k && stopCalls == 0) {  // at the question before the file
      summary.stopped = true;
      entry.status = FileStatus::Stopped;
      continue;
    }
    display.SetStatus(Concat(PathToUtf8(entry.path), run_text::kConverting));
    display.Repaint();
    std::string convertedBefore = std::move(entry.convertedBefore);
    bool ledgerProblem = true;  // one of this file's may be shown
    if (task) {
      workers->Wait(*task);
      --ahead;
      if (stopFile == k) {
        // Stopped at one of its own questions: what it did up to there, as
        // one thread, and the file as it was.
        task->recording.Replay(display, run.observer, *run.parallel.messages, task->path, stopCalls);
        display.ShowLineProgress(false);
        entry.status = FileStatus::Stopped;
      } else {
        if (task->outOfMemory) throw std::bad_alloc();
        task->recording.Replay(display, run.observer, *run.parallel.messages, task->path);
        entry = task->outcome;
      }
      ledgerProblem = task->ledgerFailed;
      tasks[k].reset();
    } else {
      entry = Rewrite(run, entry.path, entry.records, entry.lines, entry.digest);
    }
    entry.convertedBefore = std::move(convertedBefore);
    if (ledgerProblem) ShowLedgerProblem(run);
    if (entry.status == FileStatus::Converted) ++summary.converted;
    if (entry.status == FileStatus::Stopped) {
      summary.stopped = true;
      stop = true;  // no file after it is let through, and those under way need not go on
    }
    if (!entry.error.empty()) ShowProblem(display, entry.error);
    if (!entry.notice.empty()) ShowProblem(display, entry.notice);
  }
  std::int32_t failed = 0;  // in the survey or in the rewrite
  for (const FileOutcome& entry : table) {
    if (entry.status == FileStatus::Failed) ++failed;
  }
  display.SetBusy(false);
  std::string status = std::to_string(summary.converted) + std::string(run_text::kFilesConverted);
  if (failed > 0) status += " (" + std::to_string(failed) + std::string(run_text::kFilesFailed) + ")";
  if (summary.alreadyConverted > 0) {
    status += " (" + std::to_string(summary.alreadyConverted) + std::string(run_text::kFilesAlreadyConverted) + ")";
  }
  if (summary.stopped) status = StoppedStatus(summary.converted, toConvert - summary.converted);
  display.SetStatus(status);
  display.ShowFileProgress(false);
  if (summary.converted > 0) display.ClearTarget(Target::Folder);
  return summary;
}

}  // namespace

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer) {
  FileOperations files;
  return RunConversion(request, display, tokyoToJgd, jgdToTokyo, observer, files);
}

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files) {
  FolderLocks locks;
  return RunConversion(request, display, tokyoToJgd, jgdToTokyo, observer, files, locks);
}

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks) {
  return RunConversion(request, display, tokyoToJgd, jgdToTokyo, observer, files, locks, RunLedger{},
                       ParallelConversions());
}

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const ParallelConversions& parallel) {
  return RunConversion(request, display, tokyoToJgd, jgdToTokyo, observer, files, locks, RunLedger{}, parallel);
}

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const RunLedger& ledger) {
  return RunConversion(request, display, tokyoToJgd, jgdToTokyo, observer, files, locks, ledger, ParallelConversions());
}

RunSummary RunConversion(const ConversionRequest& request, RunDisplay& display, const PointConversion& tokyoToJgd,
                         const PointConversion& jgdToTokyo, RecordObserver* observer, FileOperations& files,
                         FolderLocks& locks, const RunLedger& ledger, const ParallelConversions& parallel) {
  RunLedgerUse use(request, ledger);
  use.Open();
  const std::string unreadable = use.TakeProblem();
  if (!unreadable.empty()) display.ShowMessage(unreadable);
  RunContext run{request,
                 display,
                 observer,
                 files,
                 OutputPattern(request.digits),
                 request.direction == Direction::TokyoToJgd ? tokyoToJgd : jgdToTokyo,
                 locks,
                 use,
                 parallel,
                 nullptr};
  RunSummary summary = request.target == Target::OneFile ? RunOneFile(run) : RunFolder(run);
  if (use.Recorded()) summary.run = use.Run();
  summary.ledgerProblem = use.Problem();
  const std::string message = EndOfRunMessage(summary);
  if (!message.empty()) display.ShowEndOfRun(message);
  return summary;
}

}  // namespace tenkova
