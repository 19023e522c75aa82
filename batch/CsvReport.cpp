#include "batch/CsvReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/FixedDecimals.h"
#include "common/NumberText.h"
#include "common/Platform.h"
#include "common/SafeFile.h"

namespace tenkova {

namespace {

// The header row in CP932:
// "ﾌｧｲﾙ,行番号,点番号,点名,変換前X,変換前Y,変換後X,変換後Y,差X,差Y,変換方法"
constexpr std::string_view kHeader =
    "\xcc\xa7\xb2\xd9,"                  // ﾌｧｲﾙ
    "\x8d\x73\x94\xd4\x8d\x86,"          // 行番号
    "\x93\x5f\x94\xd4\x8d\x86,"          // 点番号
    "\x93\x5f\x96\xbc,"                  // 点名
    "\x95\xcf\x8a\xb7\x91\x4fX,"         // 変換前X
    "\x95\xcf\x8a\xb7\x91\x4fY,"         // 変換前Y
    "\x95\xcf\x8a\xb7\x8c\xe3X,"         // 変換後X
    "\x95\xcf\x8a\xb7\x8c\xe3Y,"         // 変換後Y
    "\x8d\xb7X,"                         // 差X
    "\x8d\xb7Y,"                         // 差Y
    "\x95\xcf\x8a\xb7\x95\xfb\x96\x40";  // 変換方法

// Rows are collected up to this size before they are handed to the writer.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;
// Rows made elsewhere of at least this size are handed to the writer as
// they come (a block's rows), smaller ones join the rows gathered.
constexpr std::size_t kHandedWhole = kWriteSize / 4;

// True when a field must be quoted: it holds a comma, a quote or a line
// break. Fields are short: a plain loop is quicker than a search for any of
// four characters.
bool NeedsQuotes(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

std::string_view ReportMethodName(RecordOutcome outcome) {
  switch (outcome) {
    case RecordOutcome::Grid:
      return "grid";
    case RecordOutcome::Fallback:
      return "fallback";
    case RecordOutcome::Failed:
      return "failed";
    case RecordOutcome::Unchanged:
      return "unchanged";
    case RecordOutcome::Converted:
      return "converted";
  }
  return "unchanged";
}

bool TellsSteps(const ChainDescription& chain) { return chain.HasCorrections() || !chain.datumShift; }

std::string ReportMethodText(const RecordEvent& event, const ChainDescription& chain) {
  if (TellsSteps(chain) && event.outcome != RecordOutcome::Unchanged) {
    return MethodText(event.method, event.corrections, chain);
  }
  return std::string(ReportMethodName(event.outcome));
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ReportFileText(const std::filesystem::path& path) {
  const std::string utf8 = PathToUtf8(path);
  const std::optional<std::string> cp932 = Utf8ToCp932(utf8);
  return cp932 ? *cp932 : utf8;
}

namespace {

// A label of the report in CP932 (its characters all have a CP932 form).
std::string Cp932Label(std::string_view utf8) { return Utf8ToCp932(utf8).value_or(std::string(utf8)); }

}  // namespace

CsvReport::CsvReport(std::FILE* file, std::filesystem::path path, NumberPattern pattern, const ChainDescription* chain)
    : file_(file), path_(std::move(path)), pattern_(std::move(pattern)), writer_(file) {
  if (chain) chain_ = *chain;
  steps_ = TellsSteps(chain_);
  // The pattern's own characters show in every number it writes.
  numbersPlain_ = !NeedsQuotes(pattern_.Format(-1.5));
  heights_ = chain_.CorrectsHeight();
  for (std::size_t k = 0; k < chain_.grids.size(); ++k) {
    AppendField(Cp932Label("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ"));
    AppendField(std::to_string(k + 1));
    AppendField(ReportFileText(chain_.grids[k].path));
    std::string header = chain_.grids[k].header;
    while (!header.empty() && header.back() == '\n') header.pop_back();
    AppendField(header);
    EndRow();
  }
  if (chain_.HasCorrections()) EndRow();  // an empty row before the table
  std::string_view header = kHeader;
  if (heights_) {
    const std::string_view method = "\x95\xcf\x8a\xb7\x95\xfb\x96\x40";  // 変換方法
    row_.Append(header.substr(0, header.size() - method.size()));
    row_.Append(Cp932Label("変換前H,変換後H,"));
    row_.Append(method);
  } else {
    row_.Append(header);
  }
  EndRow();
}

CsvReport::~CsvReport() {
  writer_.Finish();  // before the file it writes into is closed
  if (file_) std::fclose(file_);
}

namespace {

// Writers of a row at a position with room enough: a field and its comma.
char* PutPlain(char* p, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  p += bytes.size();
  *p++ = ',';
  return p;
}

char* PutField(char* p, std::string_view bytes) {
  if (!NeedsQuotes(bytes)) return PutPlain(p, bytes);
  *p++ = '"';
  for (const char c : bytes) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  *p++ = ',';
  return p;
}

// The most a field of these bytes takes, quoted, with its comma.
std::size_t FieldRoom(std::string_view bytes) { return 2 * bytes.size() + 3; }

}  // namespace

std::string ReportFileField(const std::filesystem::path& path) {
  const std::string text = ReportFileText(path);
  std::string field(FieldRoom(text), '\0');
  field.resize(static_cast<std::size_t>(PutField(field.data(), text) - field.data()));
  return field;
}

void CsvReport::AppendField(std::string_view bytes) { row_.Keep(PutField(row_.Room(FieldRoom(bytes)), bytes)); }

void CsvReport::EndRow() {
  if (!row_.Empty() && row_.Back() == ',') row_.Shorten(row_.Size() - 1);
  row_.Append("\r\n");
  WriteSome();
}

void CsvReport::WriteSome() {
  if (row_.Size() >= kWriteSize) writer_.Write(row_);
}

ReportValues ReportValuesOf(const RecordEvent& event, const NumberPattern& pattern) {
  ReportValues values;
  values.xBefore = TrimBlanks(event.xText);
  values.yBefore = TrimBlanks(event.yText);
  if (event.outcome == RecordOutcome::Unchanged) {
    values.xAfter = values.xBefore;
    values.yAfter = values.yBefore;
    return values;
  }
  values.xAfter = pattern.Format(event.xAfter);
  values.yAfter = pattern.Format(event.yAfter);
  if (event.outcome == RecordOutcome::Failed) return values;
  // The differences of the values as written, so that they agree with the
  // file to its last digit.
  const std::optional<double> xWritten = ParseNumber(values.xAfter);
  const std::optional<double> yWritten = ParseNumber(values.yAfter);
  if (xWritten) values.xDifference = pattern.Format(*xWritten - event.xBefore);
  if (yWritten) values.yDifference = pattern.Format(*yWritten - event.yBefore);
  return values;
}

// The value of the text the pattern wrote for value, as a reader reads it:
// where the pattern's direct path wrote n / 10^d (DirectDigits), that
// decimal's nearest double (ScaledDown), without reading the text again;
// otherwise the plain reader's reading of it (which reads what the general
// one reads).
std::optional<double> CsvReport::WrittenValue(double value, std::string_view text) const {
  constexpr std::uint64_t kExactBelow = std::uint64_t{1} << 53;
  std::uint64_t n = 0;
  if (pattern_.DirectDigits(value, n) && n != 0 && n < kExactBelow) {
    const double magnitude = ScaledDown(n, pattern_.Decimals());
    return value < 0 ? -magnitude : magnitude;
  }
  return ReadPlainNumber(text);
}

// The same texts as ReportValuesOf, written straight into a row: the after
// values as the rewrite wrote them (formatted here only where it did not),
// the differences formatted in place.
void CsvReport::AppendRow(const RecordEvent& event, std::string_view fileField, RowBytes& out) const {
  const bool unchanged = event.outcome == RecordOutcome::Unchanged;
  // The method column: each step, or one of the plain names, which never
  // need quotes.
  const std::string steps = steps_ && !unchanged ? MethodText(event.method, event.corrections, chain_) : std::string();
  const std::string_view method = steps_ && !unchanged ? std::string_view(steps) : ReportMethodName(event.outcome);
  const std::string_view xBefore = TrimBlanks(event.xText);
  const std::string_view yBefore = TrimBlanks(event.yText);
  constexpr std::size_t kLineNumberRoom = 12;
  const std::size_t numberRoom = 2 * pattern_.MaxSize() + 3;
  const std::size_t room = fileField.size() + kLineNumberRoom + FieldRoom(event.pointNumber) +
                           FieldRoom(event.pointName) + 2 * (FieldRoom(xBefore) + FieldRoom(yBefore)) + 4 * numberRoom +
                           FieldRoom(event.heightBefore) + FieldRoom(event.heightAfter) + FieldRoom(method) + 2;
  char* p = out.Room(room);
  std::memcpy(p, fileField.data(), fileField.size());  // with its comma
  p += fileField.size();
  p = std::to_chars(p, p + kLineNumberRoom, event.lineNumber).ptr;
  *p++ = ',';
  p = PutField(p, event.pointNumber);
  p = PutField(p, event.pointName);
  p = PutField(p, xBefore);
  p = PutField(p, yBefore);
  // Room for a number formatted before it is quoted (a pattern whose own
  // characters need quotes).
  constexpr std::size_t kNumberRoom = 512;
  char numberBuffer[kNumberRoom];
  std::string numberHeap;
  char* numbers = numberBuffer;
  if (!numbersPlain_ && pattern_.MaxSize() > kNumberRoom) {
    numberHeap.resize(pattern_.MaxSize());
    numbers = numberHeap.data();
  }
  // A number the pattern writes (at p, as a field), and its text.
  const auto putNumber = [&](double value, std::string_view written, std::string_view& text) {
    if (numbersPlain_) {
      char* const begin = p;
      if (!written.empty()) {
        std::memcpy(p, written.data(), written.size());
        p += written.size();
      } else {
        p = pattern_.FormatTo(p, value);
      }
      text = std::string_view(begin, static_cast<std::size_t>(p - begin));
      *p++ = ',';
    } else {
      char* const end = pattern_.FormatTo(numbers, value);
      text = std::string_view(numbers, static_cast<std::size_t>(end - numbers));
      p = PutField(p, text);
    }
  };
  if (unchanged) {
    p = PutField(p, xBefore);
    p = PutField(p, yBefore);
    *p++ = ',';
    *p++ = ',';
  } else {
    std::string_view xAfter, yAfter;
    putNumber(event.xAfter, event.xWritten, xAfter);
    // The differences of the values as written, so that they agree with the
    // file to its last digit (the plain reader reads what the general one
    // reads). Read before the next number may take the number buffer.
    const bool failed = event.outcome == RecordOutcome::Failed;
    const std::optional<double> xWritten = failed ? std::nullopt : WrittenValue(event.xAfter, xAfter);
    putNumber(event.yAfter, event.yWritten, yAfter);
    const std::optional<double> yWritten = failed ? std::nullopt : WrittenValue(event.yAfter, yAfter);
    std::string_view ignored;
    if (xWritten) {
      putNumber(*xWritten - event.xBefore, {}, ignored);
    } else {
      *p++ = ',';
    }
    if (yWritten) {
      putNumber(*yWritten - event.yBefore, {}, ignored);
    } else {
      *p++ = ',';
    }
  }
  if (heights_) {
    p = PutField(p, event.heightBefore);
    p = PutField(p, event.heightAfter);
  }
  p = steps_ && !unchanged ? PutField(p, method) : PutPlain(p, method);
  p[-1] = '\r';  // the row ends with its last field: CR LF for its comma
  *p++ = '\n';
  out.Keep(p);
}

void CsvReport::OnRecord(const RecordEvent& event) {
  // The same file as the row before, as a rule: its bytes are compared
  // first, the path itself only when they differ.
  if (lastFileField_.empty() || (event.file.native() != lastFile_.native() && event.file != lastFile_)) {
    lastFile_ = event.file;
    lastFileField_ = ReportFileField(event.file);
  }
  AppendRow(event, lastFileField_, row_);
  WriteSome();
}

// The rows of one file, made by the report's own AppendRow with the file's
// column made once.
class CsvReport::RowsOfFile final : public FileRows {
 public:
  RowsOfFile(const CsvReport& report, std::string fileField) : report_(report), fileField_(std::move(fileField)) {}
  void Append(const RecordEvent& event, RowBytes& out) const override { report_.AppendRow(event, fileField_, out); }

 private:
  const CsvReport& report_;
  const std::string fileField_;
};

std::unique_ptr<FileRows> CsvReport::ForFile(const std::filesystem::path& file) {
  return std::make_unique<RowsOfFile>(*this, ReportFileField(file));
}

void CsvReport::TakeRows(RowBytes& rows) {
  if (rows.Size() < kHandedWhole) {
    row_.Append(rows.View());
    rows.Clear();
    WriteSome();
    return;
  }
  writer_.Write(row_);
  writer_.Write(rows);
}

bool CsvReport::Finish(const std::vector<std::filesystem::path>& dropFiles) {
  writer_.Write(row_);
  if (!writer_.Finish()) failed_ = true;
  if (file_) {
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
  }
  if (!failed_ && !dropFiles.empty() && !DropRows(dropFiles)) failed_ = true;
  return !failed_;
}

// Copies the report without the rows that begin with one of the files'
// fields, then puts the copy in its place. Rows end at CR LF outside quotes.
bool CsvReport::DropRows(const std::vector<std::filesystem::path>& dropFiles) {
  std::vector<std::string> prefixes;
  for (const std::filesystem::path& file : dropFiles) prefixes.push_back(ReportFileField(file));
  std::FILE* in = OpenFile(path_, "rb");
  if (!in) return false;
  // The copy goes to a new file of its own (never to a name somebody may
  // have put there), which then takes the report's place.
  TemporaryFile kept;
  if (CreateTemporaryFile(path_.parent_path(), kept)) {
    std::fclose(in);
    return false;
  }
  std::FILE* out = kept.file;
  bool ok = true;
  std::string row;
  bool quoted = false;
  const auto endRow = [&] {
    bool drop = false;
    for (const std::string& prefix : prefixes) drop = drop || row.starts_with(prefix);
    if (!drop && std::fwrite(row.data(), 1, row.size(), out) != row.size()) ok = false;
    row.clear();
  };
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      row += c;
      if (c == '"') quoted = !quoted;
      if (!quoted && c == '\n' && row.size() >= 2 && row[row.size() - 2] == '\r') endRow();
    }
  }
  if (std::ferror(in)) ok = false;
  if (!row.empty()) endRow();
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  std::error_code error;
  if (ok) error = ReplaceAtomically(kept.path, path_);
  if (!ok || error) {
    std::filesystem::remove(kept.path, error);
    return false;
  }
  return true;
}

}  // namespace tenkova
