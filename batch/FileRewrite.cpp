#include "batch/FileRewrite.h"

#include <cerrno>
#include <limits>
#include <string_view>

#include "batch/RecordRewrite.h"
#include "common/LineReader.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

// Written bytes are gathered and handed to the system in blocks of this size.
constexpr std::size_t kWriteBlock = 1 << 16;

// How often (in lines) a rewrite asks whether the run was stopped: often
// enough to stop within a fraction of a second, rarely enough to cost nothing.
constexpr std::int32_t kStopCheckLines = 4096;

std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

std::string Reason(const std::error_code& error) { return " (" + ErrorText(error) + ")"; }

std::string Text(const std::filesystem::path& path) { return PathToUtf8(path); }

void CountUp(std::int32_t& count) {
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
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

void Count(RecordCounts& counts, RecordOutcome outcome) {
  switch (outcome) {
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
      break;
    case RecordOutcome::Converted:
      CountUp(counts.converted);
      break;
  }
}

// Copies the backup back over the file after a failed rewrite; the text to
// add to the message.
std::string Restore(const std::filesystem::path& path, const std::filesystem::path& backup, FileOperations& files) {
  const std::error_code error = files.Copy(backup, path);
  if (!error) return "元の内容に戻しました。ﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " も残してあります";
  return "元の内容に戻せませんでした" + Reason(error) + "。元の内容は " + Text(backup) + " に残っています";
}

FileOutcome Failure(FileOutcome outcome, std::string error) {
  outcome.status = FileStatus::Failed;
  outcome.error = std::move(error);
  return outcome;
}

// A rewrite stopped part-way: the file gets its former contents back from
// the backup, the backup made for this run goes, and a backup that was
// moved aside for it takes its name again. Only a failed restore is an
// error, and then the backup stays.
FileOutcome StopRewrite(FileOutcome outcome, const std::filesystem::path& backup, const std::filesystem::path& rotated,
                        FileOperations& files) {
  const std::error_code error = files.Copy(backup, outcome.path);
  if (error) {
    std::string text = Text(outcome.path) + " の変換を中止しましたが、元の内容に戻せませんでした" + Reason(error) +
                       "。元の内容は " + Text(backup) + " に残っています";
    return Failure(std::move(outcome), std::move(text));
  }
  outcome.status = FileStatus::Stopped;
  outcome.counts = RecordCounts{};
  if (!files.Remove(backup)) {
    outcome.backupKept = false;
    if (!rotated.empty()) files.Rename(rotated, backup);
  }
  return outcome;
}

}  // namespace

RecordTally CountRecords(const std::filesystem::path& path, FileOperations& files) {
  RecordTally tally;
  errno = 0;
  std::FILE* file = files.Open(path, "rb");
  if (!file) {
    tally.error = Text(path) + " を読み込めません" + Reason(LastError());
    return tally;
  }
  LineReader reader(file);
  std::string_view line;
  while (reader.Next(line)) {
    if (IsA01Record(line)) CountUp(tally.records);
    CountUp(tally.lines);
  }
  if (reader.Failed()) tally.error = Text(path) + " の読み込み中にｴﾗｰが発生しました" + Reason(LastError());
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

std::filesystem::path BackupPathFor(const std::filesystem::path& path) {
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
  std::filesystem::path backup(text);
  backup += "BAK";
  return backup;
}

std::filesystem::path FreeRotatedName(const std::filesystem::path& backup) {
  for (unsigned long long n = 1;; ++n) {
    std::filesystem::path candidate = backup;
    candidate += ".";
    candidate += std::to_string(n);
    std::error_code error;
    const auto type = std::filesystem::symlink_status(candidate, error).type();
    if (type == std::filesystem::file_type::not_found) return candidate;
    if (type == std::filesystem::file_type::none) return {};  // the folder cannot be searched
  }
}

FileOutcome RewriteFile(const std::filesystem::path& path, const RewriteSettings& settings, FileOperations& files) {
  namespace fs = std::filesystem;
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

  // An existing backup is moved aside, never replaced.
  std::error_code error;
  const fs::file_status existing = fs::symlink_status(backup, error);
  fs::path rotated;
  if (fs::exists(existing)) {
    if (fs::is_directory(existing)) {
      return Failure(outcome, "ﾊﾞｯｸｱｯﾌﾟ先 " + Text(backup) + " がﾌｫﾙﾀﾞのため、" + Text(path) + " は変換しませんでした");
    }
    rotated = FreeRotatedName(backup);
    error = rotated.empty() ? std::make_error_code(std::errc::permission_denied) : files.Rename(backup, rotated);
    if (error) {
      return Failure(outcome, "以前のﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " の名前を変更できないため、" + Text(path) +
                                  " は変換しませんでした" + Reason(error));
    }
  }

  error = files.Copy(path, backup);
  if (error) {
    std::string text = Text(path) + " のﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " を作成できないため、変換しませんでした" + Reason(error);
    files.Remove(backup);
    if (!rotated.empty() && files.Rename(rotated, backup)) text += "。以前のﾊﾞｯｸｱｯﾌﾟは " + Text(rotated) + " にあります";
    return Failure(outcome, text);
  }
  outcome.backupKept = true;

  RunDisplay& display = *settings.display;
  const std::int32_t maximum = settings.lineCount < std::numeric_limits<std::int32_t>::max() ? settings.lineCount + 1
                                                                                             : settings.lineCount;
  display.SetLineProgress(0, maximum, 0);
  display.ShowLineProgress(true);

  errno = 0;
  std::FILE* in = files.Open(backup, "rb");
  if (!in) {
    display.ShowLineProgress(false);
    return Failure(outcome, "ﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " を読み込めないため、" + Text(path) + " は変換しませんでした" +
                                Reason(LastError()));
  }
  errno = 0;
  std::FILE* out = files.Open(path, "wb");
  if (!out) {
    const std::error_code openError = LastError();
    std::fclose(in);
    display.ShowLineProgress(false);
    return Failure(outcome, Text(path) + " に書き込めないため、変換しませんでした" + Reason(openError) + "。元の内容は " +
                                Text(backup) + " にも残っています");
  }

  std::string problem;
  std::string buffer;
  buffer.reserve(2 * kWriteBlock);
  auto flush = [&]() {
    errno = 0;
    if (files.Write(buffer.data(), buffer.size(), out) != buffer.size()) {
      problem = Text(path) + " への書き込み中にｴﾗｰが発生しました" + Reason(LastError());
    }
    buffer.clear();
  };
  LineReader reader(in);
  std::string_view line;
  std::int32_t i = 0;
  bool stopped = false;
  while (problem.empty() && reader.Next(line)) {
    const RecordRewrite record = RewriteRecord(line, *settings.pattern, *settings.conversion, buffer);
    buffer += "\r\n";
    CountUp(i);
    if (record.isRecord) {
      Count(outcome.counts, record.outcome);
      if (record.corrections.reached != 0) CountCorrections(outcome.counts, record);
      if (settings.observer) {
        const RecordFields& f = record.fields;
        const std::string_view heightAfter =
            record.height == HeightOutcome::Corrected ? std::string_view(record.heightAfter) : record.heightText;
        settings.observer->OnRecord(RecordEvent{path, i, f.pointNumber, f.pointName, f.xText, f.yText, record.xBefore,
                                                record.yBefore, record.xAfter, record.yAfter, record.outcome,
                                                record.method, record.corrections, record.heightText, heightAfter});
      }
    }
    if (buffer.size() >= kWriteBlock) flush();
    display.SetLineProgress(0, maximum, i);
    if (i % kStopCheckLines == 0 && display.StopRequested()) {
      stopped = true;
      break;
    }
  }
  if (problem.empty() && reader.Failed()) {
    problem = "ﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " の読み込み中にｴﾗｰが発生しました" + Reason(LastError());
  }
  if (problem.empty() && !stopped && !buffer.empty()) flush();
  const std::error_code closeError = files.Close(out);
  if (problem.empty() && closeError) problem = Text(path) + " を閉じるときにｴﾗｰが発生しました" + Reason(closeError);
  std::fclose(in);

  if (!problem.empty()) {
    display.ShowLineProgress(false);
    return Failure(outcome, problem + "。" + Restore(path, backup, files));
  }
  if (stopped) {
    display.ShowLineProgress(false);
    return StopRewrite(std::move(outcome), backup, rotated, files);
  }

  outcome.status = FileStatus::Converted;
  const bool mustKeep = outcome.counts.unchanged > 0 || outcome.counts.failed > 0;
  if (settings.deleteBackup && !mustKeep) {
    error = files.Remove(backup);
    if (error) {
      outcome.error = "ﾊﾞｯｸｱｯﾌﾟ " + Text(backup) + " を削除できませんでした" + Reason(error);
    } else {
      outcome.backupKept = false;
    }
  }
  display.ShowLineProgress(false);
  return outcome;
}

}  // namespace tenkova
