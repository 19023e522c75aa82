#pragma once
// The results window of a run: every A01 record it converted (file, line,
// point number and name, X and Y before and after, the difference, the
// heights with a height grid, the method: each step with correction grids)
// in a sortable table that can show only the records needing
// attention, beside a plot of the points; a click on a point selects its
// row. "CSV に保存" writes the same report as tenkova-cli convert --report.
// Files put back by 元に戻す leave the table, the plot and the CSV; a line
// above the table names them.

#include <string>

#include <QStringList>
#include <QWidget>

#include "batch/ChainDescription.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tenkova {

class Dialogs;
class PointPlot;
class RecordTableModel;
class RunRecords;

class frmResults : public QWidget {
  Q_OBJECT
 public:
  frmResults(Dialogs& dialogs, QWidget* owner);

  // records must outlive this window or be replaced first; digits: the
  // run's decimals (written with OutputPattern(digits)); chain: the run's
  // steps (TKY2JGD and the correction grids after it); takenBack: the run's
  // files put back since (元に戻す), whose records are no longer among
  // records, named above the table.
  void ShowRecords(const RunRecords* records, int digits, const ChainDescription& chain = {},
                   const QStringList& takenBack = {});
  // The Click of cmdSaveCsv: asks for a file and writes the report.
  void SaveCsv();
  // Writes the report to path; the message to show, empty on success.
  QString WriteCsv(const QString& path) const;

  RecordTableModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  PointPlot* Plot() const { return plot_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The table, the plot and the counts filled with records (none for null).
  void Fill(const RunRecords* records);
  void ShowTakenBack(const QStringList& files);
  void ApplyFilter();
  void SelectRecord(std::size_t record);
  void RowChanged();

  Dialogs& dialogs_;
  const RunRecords* records_ = nullptr;
  int digits_ = 4;
  ChainDescription chain_;
  QStringList takenBack_;
  const RunRecords* shown_ = nullptr;  // the records the widgets show (none until a hidden window is shown)
  RecordTableModel* model_;
  QLabel* lblSummary_;
  QLabel* lblTakenBack_;
  QComboBox* cmbFile_;
  QCheckBox* chkAttention_;
  QTableView* table_;
  PointPlot* plot_;
  QPushButton* cmdSaveCsv_;
};

}  // namespace tenkova
