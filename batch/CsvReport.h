#pragma once
// The CSV report of a run: one row per A01 record of every converted file,
// in CP932 like the SIMA files, so that point names come through byte for
// byte and a spreadsheet on a Japanese desktop opens it directly.
//
// Columns: file, line number, point number, point name, X and Y before, X
// and Y after, the differences after minus before, and the method ("grid",
// "fallback", "failed" or "unchanged"). Before values are the record's field
// texts without surrounding blanks; after values are written with the run's
// output pattern, the same digits as in the file; the differences are those
// of the written values, with the same decimals, and stay empty for failed
// and unchanged records. Fields holding a comma, a quote or a line break are
// quoted (RFC 4180); rows end with CR LF.
//
// A file that failed part-way was restored from its backup: the rows of its
// records describe values that are not in it, so they are taken out again
// when the report is finished.
//
// A run with correction grids: first one row per grid, "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ",
// its place in the order (1, 2, ...), its path and its header lines (one
// quoted field, the file's bytes), then an empty row, then the rows above;
// the method tells each step ("grid+corrected+outside", see
// ChainDescription.h), and with a height grid the columns 変換前H and 変換後H
// (the height field as read and as written) come before it.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/ChainDescription.h"
#include "batch/RecordRows.h"
#include "batch/ReportWriter.h"
#include "batch/RowBytes.h"
#include "batch/RunResults.h"
#include "common/NumberPattern.h"

namespace tenkova {

class CsvReport final : public RecordObserver, public RecordRows {
 public:
  // file: path opened for writing ("wb"); the report owns and closes it.
  // pattern: the run's pattern for written coordinates (OutputPattern).
  // chain: the run's steps; null or TKY2JGD alone gives today's report.
  CsvReport(std::FILE* file, std::filesystem::path path, NumberPattern pattern,
            const ChainDescription* chain = nullptr);
  ~CsvReport() override;
  CsvReport(const CsvReport&) = delete;
  CsvReport& operator=(const CsvReport&) = delete;

  void OnRecord(const RecordEvent& event) override;

  // The same rows made elsewhere: a rewrite on several threads has its
  // workers make them (RecordRows.h).
  RecordRows* Rows() override { return this; }
  std::unique_ptr<FileRows> ForFile(const std::filesystem::path& file) override;
  void TakeRows(RowBytes& rows) override;

  // Writes the rest and closes the file, then removes the rows of the
  // files in dropFiles; false when any write, the close or the removal
  // failed.
  bool Finish(const std::vector<std::filesystem::path>& dropFiles = {});

 private:
  class RowsOfFile;

  // Appends the record's row to out; fileField: the file column with its
  // comma (ReportFileField). Called on any thread.
  void AppendRow(const RecordEvent& event, std::string_view fileField, RowBytes& out) const;
  std::optional<double> WrittenValue(double value, std::string_view text) const;
  bool DropRows(const std::vector<std::filesystem::path>& dropFiles);
  void AppendField(std::string_view bytes);
  void EndRow();
  void WriteSome();  // hands the rows gathered to the writer once there are enough

  std::FILE* file_;
  std::filesystem::path path_;
  NumberPattern pattern_;
  ChainDescription chain_;
  bool steps_ = false;    // the method column tells each step
  bool heights_ = false;  // the height columns are there
  bool numbersPlain_ = false;  // the pattern's numbers never need quoting
  RowBytes row_;               // rows not yet handed to the writer
  ReportWriter writer_;        // writes into file_
  std::filesystem::path lastFile_;
  std::string lastFileField_;  // the file column of lastFile_, with its comma
  bool failed_ = false;
};

// The value columns of a record's row, as the report writes them: before
// values are the field texts without surrounding blanks; after values the
// converted ones with the pattern (the texts themselves for an unchanged
// record); the differences those of the written values, empty for failed
// and unchanged records. The window's results view shows the same texts.
struct ReportValues {
  std::string_view xBefore;
  std::string_view yBefore;
  std::string xAfter;
  std::string yAfter;
  std::string xDifference;
  std::string yDifference;
};
ReportValues ReportValuesOf(const RecordEvent& event, const NumberPattern& pattern);

// The method column of a run of TKY2JGD alone: "grid", "fallback", "failed"
// or "unchanged" ("converted" is the outcome of a run without TKY2JGD step,
// whose column tells the steps).
std::string_view ReportMethodName(RecordOutcome outcome);

// True when the method column tells each step (MethodText): a run with
// correction grids, or one without the TKY2JGD step.
bool TellsSteps(const ChainDescription& chain);

// The method column of a record in a run of that chain, as the report
// writes it: each step, or ReportMethodName (always for an unchanged record).
std::string ReportMethodText(const RecordEvent& event, const ChainDescription& chain);

// The file column of a row for that path, as written: quoted when needed,
// followed by its comma.
std::string ReportFileField(const std::filesystem::path& path);

// The file column for a path: its UTF-8 text in CP932 when every character
// has a CP932 form, otherwise the UTF-8 bytes unchanged.
std::string ReportFileText(const std::filesystem::path& path);

}  // namespace tenkova
