/*
 * Shows a run's records in a table and a plot that share one selection, and saves them as a CSV
 * report. ShowRecords keeps a pointer to the records; Fill puts them into the widgets, at once
 * when the window is visible and otherwise from showEvent. ApplyFilter then sets which rows and
 * points appear. A click in the plot goes through SelectRecord to the table, and a change of row
 * comes back through RowChanged to the plot. SaveCsv and WriteCsv read the kept records and not
 * the table, so neither sorting nor filters change the report.
 */
#include "app/frmResults.h"

#include <vector>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

#include "app/Dialogs.h"
#include "app/PointPlot.h"
#include "app/RecordTableModel.h"
#include "batch/CsvReport.h"
#include "batch/GatheredMessages.h"
#include "batch/OutputPattern.h"
#include "batch/ReportFile.h"
#include "batch/ReportPathCheck.h"
#include "batch/RunRecords.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString Count(std::int64_t n) { return FromUtf8(GroupedCount(n)); }

const QString kCsvTitle = QStringLiteral("CSV ﾌｧｲﾙに保存");
const QString kCsvFilter = QStringLiteral("CSV ﾌｧｲﾙ (*.csv)");
const QString kCsvName = QStringLiteral("変換結果.csv");
const QString kTakenBack = QStringLiteral("元に戻したため表示していないﾌｧｲﾙ (%1 本): ");
constexpr qsizetype kTakenBackNamed = 5;

}  // namespace

// Qt::Window makes this a window of its own although it can have an owner, which then deletes it
// as its parent. The controls have this window as parent in turn, so no destructor has to free
// them.
frmResults::frmResults(Dialogs& dialogs, QWidget* owner)
    : QWidget(owner, Qt::Window),
      dialogs_(dialogs),
      model_(new RecordTableModel(this)),
      lblSummary_(new QLabel(this)),
      lblTakenBack_(new QLabel(this)),
      cmbFile_(new QComboBox(this)),
      chkAttention_(new QCheckBox(QStringLiteral("要確認の点だけを表示 (3 ﾊﾟﾗﾒｰﾀ・変換失敗・元のまま)"), this)),
      table_(new QTableView(this)),
      plot_(new PointPlot(this)),
      cmdSaveCsv_(new QPushButton(QStringLiteral("CSV に保存"), this)) {
  setObjectName(QStringLiteral("frmResults"));
  setWindowTitle(QStringLiteral("変換結果 - Tenkova"));
  setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with its main window
  lblSummary_->setObjectName(QStringLiteral("lblSummary"));
  lblTakenBack_->setObjectName(QStringLiteral("lblTakenBack"));
  lblTakenBack_->setWordWrap(true);
  lblTakenBack_->hide();
  cmbFile_->setObjectName(QStringLiteral("cmbFile"));
  chkAttention_->setObjectName(QStringLiteral("chkAttention"));
  table_->setObjectName(QStringLiteral("tblRecords"));
  cmdSaveCsv_->setObjectName(QStringLiteral("cmdSaveCsv"));
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("cmdClose"));

  table_->setModel(model_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(RecordTableModel::Line, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  // Every row as high as the font: the view then never measures a million rows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);

  connect(cmbFile_, &QComboBox::currentIndexChanged, this, &frmResults::ApplyFilter);
  connect(chkAttention_, &QCheckBox::toggled, this, &frmResults::ApplyFilter);
  // setModel gives the table a new selection model, so this connection has to come after it; made
  // earlier, it would watch an object the table no longer uses.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmResults::RowChanged);
  connect(plot_, &PointPlot::PointClicked, this, &frmResults::SelectRecord);
  connect(cmdSaveCsv_, &QPushButton::clicked, this, &frmResults::SaveCsv);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* filters = new QHBoxLayout;
  filters->addWidget(new QLabel(QStringLiteral("ﾌｧｲﾙ："), this));
  filters->addWidget(cmbFile_, 1);
  filters->addSpacing(12);
  filters->addWidget(chkAttention_);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(table_);
  splitter->addWidget(plot_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSaveCsv_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblSummary_);
  layout->addWidget(lblTakenBack_);
  layout->addLayout(filters);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(980, 600);
}

// digits_, chain_ and takenBack_ are set first because Fill reads them. For a hidden window
// Fill(nullptr) also leaves shown_ null, so showEvent finds it different from records_ and fills
// the widgets, even if the new records lie at the address of the old ones.
void frmResults::ShowRecords(const RunRecords* records, int digits, const ChainDescription& chain,
                             const QStringList& takenBack) {
  records_ = records;
  digits_ = digits;
  chain_ = chain;
  takenBack_ = takenBack;
  // A window not shown (closed since, or not yet opened) is filled when it
  // is shown: a run of a million records need not wait for a table and a
  // plot no one sees. Until then it shows nothing of the old records.
  Fill(records == nullptr || isVisible() ? records : nullptr);
}

void frmResults::showEvent(QShowEvent* event) {
  // Shown again with the same records, the window is not refilled and keeps its file choice and
  // attention filter.
  if (shown_ != records_) Fill(records_);
  QWidget::showEvent(event);
}

void frmResults::Fill(const RunRecords* records) {
  shown_ = records;
  model_->SetRecords(records, digits_, chain_);
  for (int column : {RecordTableModel::HeightBefore, RecordTableModel::HeightAfter}) {
    table_->setColumnHidden(column, !model_->ShowsHeights());
  }
  {
    // Clearing and adding items changes the current index; unblocked, such a change would run
    // ApplyFilter on a half-filled list. The call near the end of Fill does it once. Entry 0
    // stands for all files and entry i + 1 for file i of Files(), the order ApplyFilter counts on.
    const QSignalBlocker block(cmbFile_);
    cmbFile_->clear();
    cmbFile_->addItem(QStringLiteral("すべてのﾌｧｲﾙ"));
    if (records) {
      for (const std::filesystem::path& file : records->Files()) {
        cmbFile_->addItem(QString::fromStdString(PathToUtf8(file.filename())), QString::fromStdString(PathToUtf8(file)));
      }
    }
    cmbFile_->setCurrentIndex(0);
  }
  {
    const QSignalBlocker block(chkAttention_);
    chkAttention_->setChecked(false);
  }
  // The outcome's value is the index, so it must lie in 0 to kRecordOutcomes - 1. Without records
  // n is 0 and the counts stay 0.
  std::int64_t counts[kRecordOutcomes] = {};
  const std::size_t n = records ? records->Size() : 0;
  for (std::size_t i = 0; i < n; ++i) ++counts[static_cast<int>(records->Outcome(i))];
  const std::size_t files = records ? records->Files().size() : 0;
  QString summary = Count(static_cast<std::int64_t>(files)) + QStringLiteral(" 本のﾌｧｲﾙ、") +
                    Count(static_cast<std::int64_t>(n)) + QStringLiteral(" 点: ");
  // The first step's outcomes: the grid and the fallback with TKY2JGD,
  // the correction grids alone without it.
  std::vector<RecordOutcome> shown = {RecordOutcome::Grid, RecordOutcome::Fallback};
  if (!chain_.datumShift) shown = {RecordOutcome::Converted};
  shown.push_back(RecordOutcome::Failed);
  shown.push_back(RecordOutcome::Unchanged);
  // A count of 0 is listed too: 28 grid points, 2 fallback points and no others give four entries,
  // the last two with 0.
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (k > 0) summary += QStringLiteral("、");
    summary += MethodCaption(shown[k]) + QStringLiteral(" ") + Count(counts[static_cast<int>(shown[k])]);
  }
  lblSummary_->setText(summary);
  ShowTakenBack(records ? takenBack_ : QStringList());
  cmdSaveCsv_->setEnabled(n > 0);
  ApplyFilter();
  table_->resizeColumnsToContents();
}

// "元に戻したため表示していないﾌｧｲﾙ (2 本): a.sim、b.sim", the first five by
// name, then "ほか n 本"; every path in the tooltip.
void frmResults::ShowTakenBack(const QStringList& files) {
  // With 7 files the text gives the count 7, names the first five and ends with 7 - 5 = 2 more.
  lblTakenBack_->setVisible(!files.isEmpty());
  QStringList names;
  for (const QString& file : files.mid(0, kTakenBackNamed)) names << QFileInfo(file).fileName();
  QString text = kTakenBack.arg(files.size()) + names.join(QStringLiteral("、"));
  if (files.size() > kTakenBackNamed) text += QStringLiteral(" ほか %1 本").arg(files.size() - kTakenBackNamed);
  lblTakenBack_->setText(files.isEmpty() ? QString() : text);
  lblTakenBack_->setToolTip(files.join(QLatin1Char('\n')));
}

// The file chosen decides the plot's points; the table also follows the
// attention filter.
void frmResults::ApplyFilter() {
  // Entry 3 of the list is file 2 of the records; entry 0, and -1 for no current entry, mean all
  // files.
  const int file = cmbFile_->currentIndex() <= 0 ? RecordTableModel::kAllFiles : cmbFile_->currentIndex() - 1;
  // Read first, since the selection is cleared below and put back if its record still has a row.
  const std::optional<std::size_t> selected = plot_->Selected();
  // The model does the filtering for both views: first by file alone, so that Rows() gives the
  // plot the points the attention filter would hide, then with that filter for the table. The
  // other order would leave the table without it.
  model_->SetFilter(file, false);
  plot_->SetPoints(shown_, model_->Rows());
  model_->SetFilter(file, chkAttention_->isChecked());
  plot_->SetSelected(std::nullopt);
  if (selected && model_->RowOf(*selected) >= 0) SelectRecord(*selected);
}

void frmResults::SelectRecord(std::size_t record) {
  int row = model_->RowOf(record);
  if (row < 0 && chkAttention_->isChecked()) {
    // toggled runs ApplyFilter before setChecked returns, so the second RowOf already sees the
    // rows without the attention filter.
    chkAttention_->setChecked(false);  // the point's row is hidden by the filter: show every row
    row = model_->RowOf(record);
  }
  if (row < 0) return;
  const QModelIndex index = model_->index(row, 0);
  // A new current row calls RowChanged, which marks the point in the plot; the SetSelected below
  // also covers a row that was current already, for which no signal comes.
  table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(index);
  plot_->SetSelected(record);
}

void frmResults::RowChanged() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  // Rows follow sorting and filters, so the row is turned into a record number; without a current
  // row the plot's mark goes.
  plot_->SetSelected(current.isValid() ? std::optional<std::size_t>(model_->RecordAt(current.row())) : std::nullopt);
}

void frmResults::SaveCsv() {
  if (!records_ || records_->Empty()) return;
  FileChoice choice;
  choice.title = kCsvTitle;
  choice.filter = kCsvFilter;
  const QString folder = QString::fromStdString(PathToUtf8(records_->Files().front().parent_path()));
  choice.startFolder = QDir::toNativeSeparators(folder);
  choice.presetFile = QDir::toNativeSeparators(QDir(folder).filePath(kCsvName));
  const std::optional<QString> path = dialogs_.SaveFile(this, choice);
  if (!path) return;
  const QString problem = WriteCsv(*path);
  const QString title = QStringLiteral("Tenkova");
  // WriteCsv returns an empty text on success, so one box serves both results.
  dialogs_.Message(this, title, problem.isEmpty() ? QStringLiteral("CSV ﾌｧｲﾙに保存しました: ") + *path : problem,
                   MessageIcon::None);
}

// Written as `convert --report` writes its report: never onto a file the
// run read or wrote (or a name a run would take for one), into a file of
// its own that takes the chosen name at the end, so that a link at the
// name is never followed into another file's place and a failed save
// leaves what was there.
QString frmResults::WriteCsv(const QString& path) const {
  const std::filesystem::path file = PathFromUtf8(path.toStdString());
  // The correction grids of the run are gathered for the name check, so that the report is not
  // written onto one of them.
  std::vector<std::filesystem::path> grids;
  for (const CorrectionGridNote& grid : chain_.grids) grids.push_back(grid.path);
  if (!ReportPathProblem(file, grids, records_->Files()).empty()) {
    return QStringLiteral("CSV ﾌｧｲﾙに SIMA ﾌｧｲﾙ、ﾊﾞｯｸｱｯﾌﾟ、ﾊﾟﾗﾒｰﾀﾌｧｲﾙの名前は使えません: ") + path;
  }
  ReportFile out;
  if (const std::error_code error = out.Create(ReportDestination(file))) {
    return QStringLiteral("CSV ﾌｧｲﾙを作成できません: ") + path + QStringLiteral(" (") +
           QString::fromStdString(ErrorText(error)) + QStringLiteral(")");
  }
  CsvReport report(out.TakeFile(), out.TemporaryPath(), OutputPattern(digits_), &chain_);
  // Records go out in their stored order, all of them, whatever the table shows.
  for (std::size_t i = 0; i < records_->Size(); ++i) report.OnRecord(records_->Event(i));
  if (!report.Finish()) return QStringLiteral("CSV ﾌｧｲﾙに書き込めません: ") + path;
  // The chosen name is taken after Finish has succeeded, so a report that could not be finished
  // does not replace the file there.
  if (const std::error_code error = out.Place()) {
    return QStringLiteral("CSV ﾌｧｲﾙに書き込めません: ") + path + QStringLiteral(" (") +
           QString::fromStdString(ErrorText(error)) + QStringLiteral(")");
  }
  return {};
}

}  // namespace tenkova
