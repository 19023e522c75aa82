#include "cli/ConvertCommand.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "batch/BackgroundRelease.h"
#include "batch/ConversionGuard.h"
#include "batch/CsvReport.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/OutputPattern.h"
#include "batch/ReportFile.h"
#include "batch/ReportPathCheck.h"
#include "batch/RequestCheck.h"
#include "batch/RunConversion.h"
#include "cli/ConsoleDisplay.h"
#include "cli/ConsoleText.h"
#include "cli/EngineSetup.h"
#include "cli/ExitStatus.h"
#include "cli/LedgerCommands.h"
#include "common/CachePlatform.h"
#include "common/Platform.h"
#include "common/SafeFile.h"
#include "datum/CalcMain.h"

namespace tenkova::cli {

namespace {

// What the request check reads, from the command line. The target decides
// itself: a folder is a folder run, anything else (also a missing path) a
// single-file run, so that a missing target gets the missing-file message.
RequestInput InputFrom(const ConvertOptions& options) {
  RequestInput input;
  input.parameterPath = PathFromUtf8(options.parameterFile);
  input.parameterFileNeeded = !options.parameterFile.empty();
  input.zonePosition = ZonePosition(options.zone);
  input.digitsText = options.digits;
  input.direction = options.direction;
  input.deleteBackup = options.deleteBackup;
  const std::filesystem::path target = PathFromUtf8(options.target);
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) {
    input.target = Target::Folder;
    input.folderPath = target;
  } else {
    input.target = Target::OneFile;
    input.simaPath = target;
  }
  return input;
}

// "<file>: grid 10, fallback 2, failed 0, unchanged 1"; with correction
// grids "; <grid file name>: corrected 9, outside 1" for each, and
// "; heights: corrected 9, not a number 1" when one corrects heights; without
// the TKY2JGD step "converted 10" stands for the grid and fallback counts.
void PrintCounts(const FileOutcome& file, const ChainDescription& chain) {
  const RecordCounts& c = file.counts;
  std::string text = PathToUtf8(file.path) + ": ";
  if (chain.datumShift) {
    text += "grid " + std::to_string(c.grid) + ", fallback " + std::to_string(c.fallback);
  } else {
    text += "converted " + std::to_string(c.converted);
  }
  text += ", failed " + std::to_string(c.failed) + ", unchanged " + std::to_string(c.unchanged);
  for (std::size_t k = 0; k < chain.grids.size(); ++k) {
    text += "; " + PathToUtf8(chain.grids[k].path.filename()) + ": corrected " +
            std::to_string(c.corrections[k].corrected) + ", outside " + std::to_string(c.corrections[k].outside);
  }
  if (chain.CorrectsHeight()) {
    text += "; heights: corrected " + std::to_string(c.heightsCorrected) + ", not a number " +
            std::to_string(c.heightsNotNumber);
  }
  WriteTextLine(stdout, text);
}

}  // namespace

bool EverythingConverted(const RunSummary& summary) {
  if (summary.stopped || summary.cancelled) return false;
  // Nothing converted is a success only when every file was converted by an
  // earlier run already.
  if (summary.nothingToConvert && summary.alreadyConverted == 0) return false;
  if (summary.converted == 0 && summary.alreadyConverted == 0) return false;
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::Duplicate) continue;  // converted under its first name
    if (file.status == FileStatus::AlreadyConverted) continue;  // converted by an earlier run
    if (file.status != FileStatus::Converted) return false;
    if (file.counts.failed != 0 || file.counts.unchanged != 0) return false;
    if (!file.error.empty()) return false;  // converted, but its backup could not be deleted
  }
  return true;
}

int RunConvert(const ConvertOptions& options) {
  ConsolePrompt prompt;
  std::optional<ConversionRequest> request = CheckRequest(InputFrom(options), prompt);
  if (!request) return kExitFailure;

  ConsoleDisplay display(IsTerminal(stderr));
  ConsoleMessageSink messages([&display] { display.ClearProgress(); });
  CalcMain engine(messages);
  engine.UseGridCache(UserCacheFolder());
  ConversionRequest& run = *request;
  std::string refusal;
  if (!SetUpEngine(engine, options.parameterFile, options.thenFiles, run.chain, refusal)) {
    WriteTextLine(stderr, refusal);
    return kExitFailure;
  }
  engine.SetZoneNumber(request->zone);

  // The former contents of the file and of the report, held through their
  // replaces and freed beside what follows (declared first: the run waits
  // for it last).
  BackgroundRelease released;

  // The report is written into a new file of its own beside its
  // destination and takes the destination's place at the end: it never
  // opens, let alone empties, a file that is there (through a link or not).
  ReportFile reportFile;  // before the report that writes into it, which is closed first
  std::unique_ptr<CsvReport> report;
  std::filesystem::path reportDestination;
  FolderLocks locks;  // the report's folder first: its temporary file is this run's own
  if (!options.reportFile.empty()) {
    const std::filesystem::path reportPath = PathFromUtf8(options.reportFile);
    const std::string problem = ReportPathProblem(reportPath, *request);
    if (!problem.empty()) {
      WriteTextLine(stderr, problem);
      return kExitFailure;
    }
    reportDestination = ReportDestination(reportPath);
    if (locks.Lock(reportDestination.parent_path()) == FolderLocks::Result::Busy) {
      WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙのﾌｫﾙﾀﾞでは別の変換が実行中です: " + options.reportFile);
      return kExitFailure;
    }
    if (const std::error_code error = reportFile.Create(reportDestination)) {
      WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙを作成できません: " + options.reportFile + ": " + ErrorText(error));
      return kExitFailure;
    }
    report = std::make_unique<CsvReport>(reportFile.TakeFile(), reportFile.TemporaryPath(),
                                         OutputPattern(request->digits), &run.chain);
  }
  const std::string chainText = ChainText(run.chain);
  for (std::size_t from = 0; from < chainText.size();) {
    const std::size_t end = chainText.find('\n', from);
    WriteTextLine(stdout, chainText.substr(from, end - from));
    from = end + 1;
  }

  std::string ledgerProblem;
  const std::optional<std::filesystem::path> ledgerFolder = LedgerFolderFrom(options.ledgerFolder, ledgerProblem);
  if (!ledgerProblem.empty()) WriteTextLine(stderr, ledgerProblem);
  std::optional<Ledger> ledger;
  if (ledgerFolder) ledger.emplace(*ledgerFolder);
  FixedGuardAnswer guard(options.again ? GuardAnswer::ConvertAgain : GuardAnswer::Skip);
  const RunLedger ledgerUse{ledger ? &*ledger : nullptr, &guard};

  CatchStopSignals();
  FileOperations files;
  // One large file gains: its former contents are freed while the report
  // is finished and put in place. (A folder's small files are freed where
  // they are replaced, as ever.)
  if (request->target == Target::OneFile) files.ReleaseReplacedBehind(&released);
  ParallelConversions parallel;
  parallel.jobs = options.jobs > 0 ? options.jobs : UsableCores();
  parallel.filesAtOnce = true;  // a stop (Ctrl+C) ends the run after the files under way
  parallel.make = [&engine](Direction direction, MessageSink& sink) {
    return OwnEngineConversion(engine, direction == Direction::TokyoToJgd, sink);
  };
  parallel.messages = &messages;
  const RunSummary summary = RunConversion(*request, display, engine.TokyoToJgd(), engine.JgdToTokyo(), report.get(),
                                           files, locks, ledgerUse, parallel);
  display.ClearProgress();
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::AlreadyConverted) {
      WriteTextLine(stderr, file.convertedBefore + "変換しませんでした (もう一度変換するには --again)");
    }
  }

  bool ok = EverythingConverted(summary);
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::Converted) PrintCounts(file, run.chain);
  }
  if (request->target == Target::Folder && !summary.nothingToConvert) {
    for (const FileOutcome& file : summary.files) {
      if (file.status == FileStatus::NoRecords) {
        WriteTextLine(stderr, PathToUtf8(file.path) + " には座標ﾃﾞｰﾀ (A01) がないため、変換しませんでした");
      }
    }
  }
  if (summary.stopped) WriteTextLine(stderr, "中止しました。変換を終えていないﾌｧｲﾙは元のままです");
  // The rows of a file that was not converted describe values that are not
  // in it.
  std::vector<std::filesystem::path> notConverted;
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::Failed || file.status == FileStatus::Stopped) notConverted.push_back(file.path);
  }
  if (report) {
    const bool finished = report->Finish(notConverted);
    const std::error_code placed = finished ? reportFile.Place(&released) : std::error_code();
    if (!finished || placed) {
      reportFile.Discard();
      WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙに書き込めません: " + options.reportFile +
                                (placed ? ": " + ErrorText(placed) : std::string()));
      ok = false;
    }
  }
  // Status texts and counts that never reached stdout (a full disk, a closed
  // pipe) make the run's account incomplete.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    WriteTextLine(stderr, "標準出力に書き込めません");
    ok = false;
  }
  return ok ? kExitSuccess : kExitFailure;
}

}  // namespace tenkova::cli
