#include "cli/ConvertCommand.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "batch/CsvReport.h"
#include "batch/OutputPattern.h"
#include "batch/RequestCheck.h"
#include "batch/RunConversion.h"
#include "cli/ConsoleDisplay.h"
#include "cli/ConsoleText.h"
#include "cli/EngineSetup.h"
#include "cli/ExitStatus.h"
#include "common/CachePlatform.h"
#include "common/Platform.h"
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

bool AllConverted(const RunSummary& summary) {
  if (summary.nothingToConvert || summary.converted == 0) return false;
  for (const FileOutcome& file : summary.files) {
    if (file.status != FileStatus::Converted) return false;
    if (file.counts.failed != 0 || file.counts.unchanged != 0) return false;
  }
  return true;
}

// A report must never be written over a file of the run: opening it would
// empty a SIMA file before its backup exists, or the parameter file. A
// report named like a SIMA, backup or parameter file is refused too, so
// that a folder run never lists it. The correction grids of the run count as
// parameter files.
bool IsSafeReportPath(const std::filesystem::path& report, const ConversionRequest& request) {
  std::string extension = PathToUtf8(report.extension());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".sim" || extension == ".bak" || extension == ".par") return false;
  std::error_code error;
  if (!std::filesystem::exists(report, error)) return true;
  const auto same = [&](const std::filesystem::path& other) {
    std::error_code ignored;
    return !other.empty() && std::filesystem::equivalent(report, other, ignored);
  };
  if (same(request.parameterPath)) return false;
  for (const CorrectionGridNote& grid : request.chain.grids) {
    if (same(grid.path)) return false;  // a correction grid, whatever its name
  }
  return !(request.target == Target::OneFile && same(request.simaPath));
}

}  // namespace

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

  std::unique_ptr<CsvReport> report;
  if (!options.reportFile.empty()) {
    const std::filesystem::path reportPath = PathFromUtf8(options.reportFile);
    if (!IsSafeReportPath(reportPath, *request)) {
      WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙに SIMA ﾌｧｲﾙ、ﾊﾞｯｸｱｯﾌﾟ、ﾊﾟﾗﾒｰﾀﾌｧｲﾙは指定できません: " + options.reportFile);
      return kExitFailure;
    }
    std::FILE* file = OpenFile(reportPath, "wb");
    if (!file) {
      WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙを作成できません: " + options.reportFile + ": " + ErrorText(errno));
      return kExitFailure;
    }
    report = std::make_unique<CsvReport>(file, reportPath, OutputPattern(request->digits), &run.chain);
  }
  const std::string chainText = ChainText(run.chain);
  for (std::size_t from = 0; from < chainText.size();) {
    const std::size_t end = chainText.find('\n', from);
    WriteTextLine(stdout, chainText.substr(from, end - from));
    from = end + 1;
  }

  const RunSummary summary = RunConversion(*request, display, engine.TokyoToJgd(), engine.JgdToTokyo(), report.get());
  display.ClearProgress();

  bool ok = AllConverted(summary);
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::Converted) PrintCounts(file, run.chain);
  }
  std::vector<std::filesystem::path> restored;
  for (const FileOutcome& file : summary.files) {
    if (file.status == FileStatus::Failed) restored.push_back(file.path);
  }
  if (report && !report->Finish(restored)) {
    WriteTextLine(stderr, "ﾚﾎﾟｰﾄﾌｧｲﾙに書き込めません: " + options.reportFile);
    ok = false;
  }
  return ok ? kExitSuccess : kExitFailure;
}

}  // namespace tenkova::cli
