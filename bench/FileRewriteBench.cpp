// The rewrite of a SIMA file of 1,000,000 A01 records (about 50 MB) through
// the identity conversion, next to a plain copy of the same file.
//
//   cmake -S . -B build/bench -DTENKOVA_BUILD_BENCHMARKS=ON -DTENKOVA_BUILD_APP=OFF
//   cmake --build build/bench --target bench_file_rewrite
//   /usr/bin/time -v build/bench/bench/bench_file_rewrite --benchmark_repetitions=5
//
// items_per_second is records per second; the copy's is the same count, so
// the two rates compare directly. The rewrite runs with the backup deleted
// (/0: the copy never synced nor named) and kept (/1: synced and named),
// each once as it is and once without the syncs (NoSync), so that the cost
// of forcing the data to the disk shows apart; BM_ReplaceSmallFile times
// the atomic replace itself (a rename and the folder's sync).
//
// The ledger of conversions: BM_CountRecords/0 and /1 are the survey's pass
// without and with the hash of the file's contents; BM_ConvertOneFile/0 and
// /1 the whole run of one file (survey, rewrite, backup kept) without a
// ledger and with one (both passes hashed, the ledger read, looked up and
// an entry appended and synced). BM_CountRecordsOnWorkers/N: the survey
// hashed, its lines counted on N workers.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/ConversionGuard.h"
#include "batch/ConversionWorkers.h"
#include "batch/ConversionRequest.h"
#include "batch/FileOperations.h"
#include "batch/FileRewrite.h"
#include "batch/FolderLocks.h"
#include "batch/Ledger.h"
#include "batch/OutputPattern.h"
#include "batch/RecordRewrite.h"
#include "batch/RunConversion.h"
#include "common/ContentHash.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "common/SafeFile.h"
#include "tests/support/QuietDisplay.h"

namespace tenkova {
namespace {

constexpr int kRecords = 1000000;

// The generated file, made once per process in a temporary folder.
class SampleFile {
 public:
  SampleFile() {
    folder_ = std::filesystem::temp_directory_path() / ("tenkova-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    path_ = folder_ / "sample.sim";
    std::FILE* file = OpenFile(path_, "wb");
    std::fputs("G00,01,tenkova benchmark,\r\nZ00,zone 9,\r\n", file);
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long long> metres(-300000000, 300000000);  // 10^-4 m
    char line[128];
    for (int i = 1; i <= kRecords; ++i) {
      const long long x = metres(random);
      const long long y = metres(random);
      const int n = std::snprintf(line, sizeof line, "A01,%d,P%d,%s%lld.%04lld,%s%lld.%04lld,12.345,\r\n", i, i,
                                  x < 0 ? "-" : "", std::llabs(x) / 10000, std::llabs(x) % 10000, y < 0 ? "-" : "",
                                  std::llabs(y) / 10000, std::llabs(y) % 10000);
      std::fwrite(line, 1, static_cast<std::size_t>(n), file);
    }
    std::fclose(file);
    FileOperations counter;
    lines_ = CountRecords(path_, counter).lines;
  }
  ~SampleFile() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::int32_t lines() const { return lines_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::int32_t lines_ = 0;
};

const SampleFile& Sample() {
  static const SampleFile sample;
  return sample;
}

void BM_PlainCopy(benchmark::State& state) {
  const SampleFile& sample = Sample();
  FileOperations files;
  const std::filesystem::path copy = sample.folder() / "copy.sim";
  for (auto _ : state) {
    if (files.Copy(sample.path(), copy)) state.SkipWithError("copy failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(sample.path())));
}

// The safe save without forcing anything to the disk: what the syncs cost
// is the difference. (For measuring only: a rewrite never runs so.)
class NoSyncFileOperations : public FileOperations {
 public:
  void StartWriteBack(std::FILE*) override {}
  std::error_code Sync(std::FILE* file) override {
    return std::fflush(file) == 0 ? std::error_code() : std::make_error_code(std::errc::io_error);
  }
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    std::error_code error;
    if (std::filesystem::exists(to)) return std::make_error_code(std::errc::file_exists);
    std::filesystem::rename(from, to, error);
    return error;
  }
};

template <typename Files>
void RewriteFileIdentity(benchmark::State& state) {
  const SampleFile& sample = Sample();
  const NumberPattern pattern = OutputPattern(4);
  const PointConversion identity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
  test::QuietDisplay display;
  RewriteSettings settings;
  settings.deleteBackup = state.range(0) == 0;
  settings.lineCount = sample.lines();
  settings.pattern = &pattern;
  settings.conversion = &identity;
  settings.display = &display;
  Files files;
  const std::filesystem::path backup = BackupPathFor(sample.path());
  for (auto _ : state) {
    const FileOutcome outcome = RewriteFile(sample.path(), settings, files);
    if (outcome.status != FileStatus::Converted || outcome.counts.grid != kRecords) state.SkipWithError("rewrite failed");
    state.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(sample.path())));
}

void BM_CountRecords(benchmark::State& state) {
  const SampleFile& sample = Sample();
  FileOperations files;
  const bool hash = state.range(0) == 1;
  for (auto _ : state) {
    const RecordTally tally = CountRecords(sample.path(), files, hash);
    if (tally.records != kRecords) state.SkipWithError("count failed");
    benchmark::DoNotOptimize(tally.digest);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(sample.path())));
}

// The survey's pass, hashed, with its lines counted on Arg(0) workers in
// chunks (the one-file run's survey; pin it with taskset to that many cores).
void BM_CountRecordsOnWorkers(benchmark::State& state) {
  const SampleFile& sample = Sample();
  FileOperations files;
  struct Quiet final : MessageSink {
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
  } quiet;
  ConversionWorkers workers(
      static_cast<int>(state.range(0)),
      [](MessageSink&) { return PointConversion([](double x, double y) { return ConvertedPoint(x, y); }); }, quiet);
  for (auto _ : state) {
    const RecordTally tally = CountRecords(sample.path(), files, true, &workers);
    if (tally.records != kRecords) state.SkipWithError("count failed");
    benchmark::DoNotOptimize(tally.digest);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(sample.path())));
}

// XXH3-128 of the whole file's bytes in memory: the hash alone.
void BM_HashContents(benchmark::State& state) {
  const SampleFile& sample = Sample();
  std::string bytes(std::filesystem::file_size(sample.path()), '\0');
  std::FILE* file = OpenFile(sample.path(), "rb");
  if (!file || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("read failed");
  if (file) std::fclose(file);
  for (auto _ : state) benchmark::DoNotOptimize(HashBytes128(bytes.data(), bytes.size()));
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}

// One entry appended to a ledger of a thousand (locked, one write, synced):
// what each converted file adds to a run.
void BM_LedgerAppend(benchmark::State& state) {
  const std::filesystem::path folder = Sample().folder() / "append-state";
  Ledger ledger(folder);
  LedgerEntry entry;
  entry.time = "2026-12-20T14:05:33+09:00";
  entry.run = NewRunId();
  entry.file = Sample().path();
  entry.zone = 9;
  entry.digits = 4;
  entry.parameterFile = "/data/TKY2JGD.par";
  entry.backup = BackupPathFor(Sample().path());
  for (int k = 0; k < 1000; ++k) ledger.Append(entry);
  for (auto _ : state) {
    if (ledger.Append(entry)) state.SkipWithError("append failed");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void BM_ConvertOneFile(benchmark::State& state) {
  const SampleFile& sample = Sample();
  const PointConversion identity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
  ConversionRequest request;
  request.simaPath = sample.path();
  request.zone = 9;
  request.digits = 4;
  const std::filesystem::path stateFolder = sample.folder() / "state";
  Ledger ledger(stateFolder);
  // The identity's output is its input: every run after the first finds the
  // file converted already, and is told to convert it again.
  FixedGuardAnswer again(GuardAnswer::ConvertAgain);
  const RunLedger use{state.range(0) == 1 ? &ledger : nullptr, &again};
  test::QuietDisplay display;
  const std::filesystem::path backup = BackupPathFor(sample.path());
  for (auto _ : state) {
    FileOperations files;
    FolderLocks locks;
    const RunSummary summary = RunConversion(request, display, identity, identity, nullptr, files, locks, use);
    if (summary.converted != 1) state.SkipWithError("run failed");
    state.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    state.ResumeTiming();
  }
  std::error_code ignored;
  std::filesystem::remove_all(stateFolder, ignored);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(sample.path())));
}

void BM_RewriteFileIdentity(benchmark::State& state) { RewriteFileIdentity<FileOperations>(state); }
void BM_RewriteFileIdentityNoSync(benchmark::State& state) { RewriteFileIdentity<NoSyncFileOperations>(state); }

// A small new file synced and put in the place of another: the rename and
// the folder's sync that every rewrite adds once (twice with its backup).
void BM_ReplaceSmallFile(benchmark::State& state) {
  const SampleFile& sample = Sample();
  const std::filesystem::path target = sample.folder() / "small.sim";
  for (auto _ : state) {
    TemporaryFile temporary;
    if (CreateTemporaryFile(sample.folder(), temporary)) state.SkipWithError("no temporary file");
    std::fputs("A01,1,P,1,2,\r\n", temporary.file);
    SyncFile(temporary.file);
    std::fclose(temporary.file);
    if (ReplaceAtomically(temporary.path, target)) state.SkipWithError("replace failed");
  }
}

// The record rewrite alone, on lines held in memory: what the rewrite costs
// beyond reading and writing the file.
void BM_RewriteRecordsInMemory(benchmark::State& state) {
  const SampleFile& sample = Sample();
  // One block of text with views into it, as the line reader hands them out.
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::FILE* file = OpenFile(sample.path(), "rb");
  LineReader reader(file);
  std::string_view line;
  while (reader.Next(line)) {
    lines.emplace_back(text.size(), line.size());
    text.append(line);
  }
  std::fclose(file);
  const NumberPattern pattern = OutputPattern(4);
  const PointConversion identity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
  std::string out;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const auto& [offset, size] : lines) {
      out.clear();
      RewriteRecord(std::string_view(text).substr(offset, size), pattern, identity, out);
      bytes += out.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Alternating, so that both see the same state of the machine.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteFileIdentity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteFileIdentityNoSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceSmallFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LedgerAppend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashContents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountRecordsOnWorkers)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertOneFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewriteRecordsInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tenkova
