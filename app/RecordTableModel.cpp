/*
 * Presents a run's records as table rows without copying them: rows_ holds the indexes of the
 * records that pass the filters, in sort order, and a cell's text is made when the view asks for
 * it. SetRecords and SetFilter refill rows_ through Rebuild inside a model reset. sort() only
 * reorders the rows and carries the view's persistent indexes along. Both ways end in SortRows,
 * which remembers the column and order so that a later Rebuild can apply them again.
 */
#include "app/RecordTableModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include <QBrush>
#include <QColor>
#include <QFileInfo>

#include "app/PointPlot.h"
#include "batch/CsvReport.h"
#include "common/Cp932Text.h"
#include "common/NumberText.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Fallback is also among the moved outcomes below: its coordinates did change, yet the user should
// look at it.
bool NeedsAttention(RecordOutcome outcome) {
  return outcome == RecordOutcome::Fallback || outcome == RecordOutcome::Failed || outcome == RecordOutcome::Unchanged;
}

// The record moved by a conversion, so that its differences count.
bool Moved(RecordOutcome outcome) {
  return outcome == RecordOutcome::Grid || outcome == RecordOutcome::Fallback || outcome == RecordOutcome::Converted;
}

// The words of a method text ("grid+corrected+outside"), in order.
std::vector<std::string_view> StepWords(std::string_view methodText) {
  std::vector<std::string_view> words;
  // The <= lets an empty text give one empty word, and a trailing '+' an empty last word. For
  // "grid+corrected" (14 characters) the first word ends at 4 and from becomes 5; the second ends
  // at 14 and from becomes 15, which ends the loop. The words are views into methodText and must
  // not outlive it.
  for (std::size_t from = 0; from <= methodText.size();) {
    std::size_t end = methodText.find('+', from);
    if (end == std::string_view::npos) end = methodText.size();
    words.push_back(methodText.substr(from, end - from));
    from = end + 1;
  }
  return words;
}

// NaN stands for text that is no number, so that NumberLess can put it last.
double NumberOr(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

// Numbers first in their order, then everything that is none (NaN).
bool NumberLess(double a, double b) {
  // A plain < would call NaN equal to every number, which breaks the strict weak ordering that
  // std::stable_sort requires. Here 5 comes before NaN, NaN never before 5, and two NaNs are
  // equal.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

QString MethodCaption(RecordOutcome outcome) {
  switch (outcome) {
    case RecordOutcome::Grid:
      return QStringLiteral("格子");
    case RecordOutcome::Fallback:
      return QStringLiteral("3 ﾊﾟﾗﾒｰﾀ");
    case RecordOutcome::Failed:
      return QStringLiteral("変換失敗");
    case RecordOutcome::Unchanged:
      return QStringLiteral("元のまま");
    case RecordOutcome::Converted:
      return QStringLiteral("補正のみ");
  }
  return {};
}

QString StepCaption(std::string_view word) {
  static const std::pair<std::string_view, const char*> kCaptions[] = {
      {"grid", "格子"},        {"fallback", "3 ﾊﾟﾗﾒｰﾀ"}, {"failed", "変換失敗"}, {"unchanged", "元のまま"},
      {"corrected", "補正"},   {"outside", "範囲外"},    {"skipped", "未実施"},   {"converted", "補正のみ"},
  };
  for (const auto& [text, caption] : kCaptions) {
    if (word == text) return QString::fromUtf8(caption);
  }
  // A word without a caption is shown as the report writes it rather than lost.
  return FromUtf8(word);
}

QString StepsCaption(std::string_view methodText) {
  QString caption;
  for (std::string_view word : StepWords(methodText)) {
    if (!caption.isEmpty()) caption += QLatin1Char('+');
    caption += StepCaption(word);
  }
  return caption;
}

RecordTableModel::RecordTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The filters go back to showing everything, as a file index belongs to one run. The sort column
// and order stay, so the new records appear sorted like the old ones.
void RecordTableModel::SetRecords(const RunRecords* records, int digits, const ChainDescription& chain) {
  beginResetModel();
  records_ = records;
  pattern_ = OutputPattern(digits);
  chain_ = chain;
  steps_ = TellsSteps(chain_);
  file_ = kAllFiles;
  attentionOnly_ = false;
  Rebuild();
  endResetModel();
}

void RecordTableModel::SetFilter(int file, bool attentionOnly) {
  // Without a change there is no reset, which would cost the view its selection and current cell.
  if (file == file_ && attentionOnly == attentionOnly_) return;
  beginResetModel();
  file_ = file;
  attentionOnly_ = attentionOnly;
  Rebuild();
  endResetModel();
}

// Must run between beginResetModel and endResetModel, as its callers do, because rows change
// without further notice to the view. The rows are cleared before the null check, so no records
// means an empty table.
void RecordTableModel::Rebuild() {
  rows_.clear();
  if (!records_) return;
  for (std::size_t i = 0; i < records_->Size(); ++i) {
    // kAllFiles has to be tested first: cast to unsigned, -1 would be 4294967295 and match no
    // ordinary file index.
    if (file_ != kAllFiles && records_->FileIndex(i) != static_cast<std::uint32_t>(file_)) continue;
    if (attentionOnly_ && !NeedsAttention(records_->Outcome(i))) continue;
    rows_.push_back(static_cast<std::uint32_t>(i));
  }
  rows_.shrink_to_fit();
  // The loop leaves the rows in run order; that stands until a column has been chosen, as
  // sortColumn_ starts at -1.
  if (sortColumn_ >= 0) SortRows(sortColumn_, sortOrder_);
}

// Searches from the top, since rows_ follows the sort order and not the record index. The cost
// grows with the number of rows.
int RecordTableModel::RowOf(std::size_t record) const {
  const auto found = std::find(rows_.begin(), rows_.end(), static_cast<std::uint32_t>(record));
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString RecordTableModel::Text(std::size_t i, int column) const {
  switch (column) {
    case File:
      return FromUtf8(PathToUtf8(records_->File(i).filename()));
    case Line:
      return QString::number(records_->Line(i));
    case PointNumber:
      return FromUtf8(Cp932ToUtf8(records_->PointNumber(i)));
    case PointName:
      return FromUtf8(Cp932ToUtf8(records_->PointName(i)));
    case HeightBefore:
      return FromUtf8(Cp932ToUtf8(records_->HeightBefore(i)));
    case HeightAfter:
      return FromUtf8(Cp932ToUtf8(records_->HeightAfter(i)));
    case Method:
      return MethodText(i);
    default:
      break;
  }
  // Reached only by the coordinate and difference columns, so the other cells don't pay for
  // formatting these values.
  const ReportValues values = ReportValuesOf(records_->Event(i), pattern_);
  switch (column) {
    case XBefore:
      return FromUtf8(Cp932ToUtf8(values.xBefore));
    case YBefore:
      return FromUtf8(Cp932ToUtf8(values.yBefore));
    case XAfter:
      return FromUtf8(Cp932ToUtf8(values.xAfter));
    case YAfter:
      return FromUtf8(Cp932ToUtf8(values.yAfter));
    case XDifference:
      return FromUtf8(values.xDifference);
    case YDifference:
      return FromUtf8(values.yDifference);
    default:
      return {};
  }
}

QString RecordTableModel::MethodText(std::size_t i) const {
  if (!steps_) return MethodCaption(records_->Outcome(i));
  return StepsCaption(ReportMethodText(records_->Event(i), chain_));
}

// Each step with what it was: "TKY2JGD: 格子", then each correction grid's
// file name with its step; the report's text last.
QString RecordTableModel::MethodToolTip(std::size_t i) const {
  if (!steps_) return {};
  const std::string text = ReportMethodText(records_->Event(i), chain_);
  const std::vector<std::string_view> words = StepWords(text);
  // One step for the datum shift, if the run has it, and one for each correction grid. With the
  // shift and two grids that makes 3, so "grid+corrected+outside" gets a line for each word. A
  // text with another number of words can't be matched to the steps and is shown alone; the equal
  // count also keeps words[k++] in range.
  const std::size_t steps = (chain_.datumShift ? 1 : 0) + chain_.grids.size();
  QString tip;
  if (words.size() == steps) {
    std::size_t k = 0;
    if (chain_.datumShift) tip += QStringLiteral("TKY2JGD: ") + StepCaption(words[k++]) + QLatin1Char('\n');
    for (const CorrectionGridNote& grid : chain_.grids) {
      tip += FromUtf8(PathToUtf8(grid.path.filename())) + QStringLiteral(": ") + StepCaption(words[k++]) +
             QLatin1Char('\n');
    }
  }
  return tip + FromUtf8(text);
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  // RecordAt doesn't check its row, so an index past the end has to be stopped here.
  if (!records_ || !index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t i = RecordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Text(i, index.column());
    case Qt::ToolTipRole:
      if (index.column() == File) return FromUtf8(PathToUtf8(records_->File(i)));
      if (index.column() == Method) return MethodToolTip(i);
      return {};
    case Qt::TextAlignmentRole:
      // Point numbers are aligned as text because they need not be numeric.
      if (index.column() == File || index.column() == PointNumber || index.column() == PointName ||
          index.column() == Method) {
        return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
      return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      if (index.column() == Method) return QBrush(MethodColour(records_->Outcome(i)));
      return {};
    default:
      return {};
  }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The report's header row.
  static const QString kHeaders[kColumnCount] = {
      QStringLiteral("ﾌｧｲﾙ"),    QStringLiteral("行番号"),  QStringLiteral("点番号"),  QStringLiteral("点名"),
      QStringLiteral("変換前X"), QStringLiteral("変換前Y"), QStringLiteral("変換後X"), QStringLiteral("変換後Y"),
      QStringLiteral("差X"),     QStringLiteral("差Y"),     QStringLiteral("変換前H"), QStringLiteral("変換後H"),
      QStringLiteral("変換方法")};
  // The section picks the caption by position, so the captions must stay in the order of the
  // Column enum.
  return section >= 0 && section < kColumnCount ? kHeaders[section] : QVariant();
}

void RecordTableModel::sort(int column, Qt::SortOrder order) {
  if (!records_ || column < 0 || column >= kColumnCount) return;
  // The rows are already in this order, since Rebuild sorts them again whenever it refills them.
  if (column == sortColumn_ && order == sortOrder_) return;
  emit layoutAboutToBeChanged();
  // The view's selection and current cell follow their records.
  const QModelIndexList persistent = persistentIndexList();
  // The records must be noted before SortRows, after which the same row stands for another record.
  // If rows 0, 1, 2 hold records 0, 1, 2 and the sort turns them round, a selected row 0 has to
  // become row 2.
  std::vector<std::size_t> persistentRecords;
  for (const QModelIndex& index : persistent) persistentRecords.push_back(RecordAt(index.row()));
  SortRows(column, order);
  QModelIndexList moved;
  for (qsizetype k = 0; k < persistent.size(); ++k) {
    // Sorting drops no row, so RowOf finds each record again. The lists must match position by
    // position for changePersistentIndexList.
    moved << index(RowOf(persistentRecords[static_cast<std::size_t>(k)]), persistent[k].column());
  }
  changePersistentIndexList(persistent, moved);
  emit layoutChanged();
}

// Sends no signals itself: the caller must have announced a reset or a layout change, and records_
// must not be null.
void RecordTableModel::SortRows(int column, Qt::SortOrder order) {
  const RunRecords& r = *records_;
  // Run order (file, then line) breaks every tie, so the order is stable.
  const auto runOrder = [](std::uint32_t a, std::uint32_t b) { return a < b; };
  std::vector<std::uint32_t>& rows = rows_;
  const auto byNumber = [&](auto key) {
    // Each key is computed once rather than at every comparison. The vector is indexed by record,
    // not by row, so it has the size of the whole run even when a filter leaves few rows; the
    // entries of hidden records are not read.
    std::vector<double> keys(r.Size(), std::numeric_limits<double>::quiet_NaN());
    for (std::uint32_t i : rows) keys[i] = key(i);
    std::stable_sort(rows.begin(), rows.end(), [&keys](std::uint32_t a, std::uint32_t b) {
      return NumberLess(keys[a], keys[b]);
    });
  };
  // The stable sorts below leave ties as they find them, so without this step ties would keep the
  // order of the previous sort. File and Line need nothing more: run order is already their order.
  std::sort(rows.begin(), rows.end(), runOrder);
  switch (column) {
    case File:
    case Line:
      break;
    case PointNumber: {
      // Numbers in their order ("2" before "10"), then the others by their bytes.
      std::vector<double> numbers(r.Size(), std::numeric_limits<double>::quiet_NaN());
      for (std::uint32_t i : rows) {
        const std::optional<double> n = ParseNumber(r.PointNumber(i));
        if (n) numbers[i] = *n;
      }
      std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        const bool x = !std::isnan(numbers[a]);
        const bool y = !std::isnan(numbers[b]);
        if (x && y) return numbers[a] < numbers[b];
        // Just one of the two is a number, and x tells whether it is a: "10" comes before "A1",
        // and "A1" not before "10".
        if (x || y) return x;
        return r.PointNumber(a) < r.PointNumber(b);
      });
      break;
    }
    case PointName:
      // Names compare by their stored CP932 bytes, which spares converting them but is not a
      // dictionary order.
      std::stable_sort(rows.begin(), rows.end(),
                       [&r](std::uint32_t a, std::uint32_t b) { return r.PointName(a) < r.PointName(b); });
      break;
    case XBefore:
      byNumber([&r](std::size_t i) { return r.XBefore(i); });
      break;
    case YBefore:
      byNumber([&r](std::size_t i) { return r.YBefore(i); });
      break;
    case XAfter:
      byNumber([&r](std::size_t i) { return r.XAfter(i); });
      break;
    case YAfter:
      byNumber([&r](std::size_t i) { return r.YAfter(i); });
      break;
    case XDifference:
      byNumber([&r](std::size_t i) {
        // A record that was not moved has no difference to rank, so it gets NaN and stands after
        // all moved ones in ascending order.
        return Moved(r.Outcome(i)) ? r.XAfter(i) - r.XBefore(i) : std::numeric_limits<double>::quiet_NaN();
      });
      break;
    case YDifference:
      byNumber([&r](std::size_t i) {
        return Moved(r.Outcome(i)) ? r.YAfter(i) - r.YBefore(i) : std::numeric_limits<double>::quiet_NaN();
      });
      break;
    case HeightBefore:
      // Heights are kept as text and have to be parsed: as text "10.5" would come before "9.8".
      byNumber([&r](std::size_t i) { return NumberOr(r.HeightBefore(i)); });
      break;
    case HeightAfter:
      byNumber([&r](std::size_t i) { return NumberOr(r.HeightAfter(i)); });
      break;
    case Method:
      // By the first step, then by what the correction grids did.
      std::stable_sort(rows.begin(), rows.end(), [&r](std::uint32_t a, std::uint32_t b) {
        const CorrectionSteps x = r.Corrections(a);
        const CorrectionSteps y = r.Corrections(b);
        // Tuples compare from left to right, so corrected decides only between records equal in
        // outcome, failed and reached.
        return std::tuple(static_cast<int>(r.Outcome(a)), x.failed, x.reached, x.corrected) <
               std::tuple(static_cast<int>(r.Outcome(b)), y.failed, y.reached, y.corrected);
      });
      break;
    default:
      break;
  }
  // The whole ascending order is turned round, ties included: cells without a number then come
  // first, and equal records run from the last to the first.
  if (order == Qt::DescendingOrder) std::reverse(rows.begin(), rows.end());
  sortColumn_ = column;
  sortOrder_ = order;
}

}  // namespace tenkova
