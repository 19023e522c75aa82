#pragma once
// The results view's table: one row per kept A01 record of a run, with the
// report's columns (file, line, point number, point name, X and Y before
// and after, the differences, the height before and after in a run with a
// height grid, the method: each step in a run with correction grids). Rows are indexes into the
// run's records, so a run of a million records costs four bytes a row here;
// every text is made when a cell is shown. Sorting works on those indexes;
// the filters show one file only, or only the records that need attention
// (fallback, failed, unchanged).

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "batch/ChainDescription.h"
#include "batch/OutputPattern.h"
#include "batch/RunRecords.h"
#include "common/NumberPattern.h"

namespace tenkova {

class RecordTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The height columns are hidden by the view in a run without height grid.
  enum Column { File, Line, PointNumber, PointName, XBefore, YBefore, XAfter, YAfter, XDifference, YDifference,
                HeightBefore, HeightAfter, Method, kColumnCount };
  // A file choice of -1 shows every file.
  static constexpr int kAllFiles = -1;

  explicit RecordTableModel(QObject* parent = nullptr);

  // records must outlive the model (or be replaced first); null shows none.
  // digits: the run's decimals (written with OutputPattern(digits)); chain:
  // the run's steps, for the method texts.
  void SetRecords(const RunRecords* records, int digits, const ChainDescription& chain = {});
  bool ShowsHeights() const { return records_ && records_->KeepsHeights(); }
  void SetFilter(int file, bool attentionOnly);
  int FileFilter() const { return file_; }
  bool AttentionOnly() const { return attentionOnly_; }

  // The record of a row, and the row of a record (-1 when it is filtered out).
  std::size_t RecordAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  int RowOf(std::size_t record) const;
  const std::vector<std::uint32_t>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void Rebuild();
  void SortRows(int column, Qt::SortOrder order);
  QString Text(std::size_t record, int column) const;
  QString MethodText(std::size_t record) const;
  QString MethodToolTip(std::size_t record) const;

  const RunRecords* records_ = nullptr;
  NumberPattern pattern_ = OutputPattern(4);
  ChainDescription chain_;
  bool steps_ = false;  // the method tells each step
  std::vector<std::uint32_t> rows_;
  int file_ = kAllFiles;
  bool attentionOnly_ = false;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// The method as the window names it: "格子", "3 ﾊﾟﾗﾒｰﾀ", "変換失敗", "元のまま",
// and "補正のみ" for a run without the TKY2JGD step.
QString MethodCaption(RecordOutcome outcome);

// How many outcomes a record can have (RecordOutcome's values).
inline constexpr int kRecordOutcomes = static_cast<int>(RecordOutcome::Converted) + 1;

// A step of the report's method text ("grid", "corrected", "outside", ...)
// as the window names it: "格子", "補正", "範囲外", ...; a run's method text
// ("grid+corrected+outside") step by step: "格子+補正+範囲外".
QString StepCaption(std::string_view word);
QString StepsCaption(std::string_view methodText);

}  // namespace tenkova
