/*
 * Lets the user edit an ordered list of correction file paths and see the header of the selected
 * one. The list widget is the only store: each item's text is a path, the constructor fills it and
 * Paths() reads it back in row order. A change of the current row drives the rest through
 * currentRowChanged, which reloads the header and sets which buttons are enabled.
 * CheckCorrectionFile serves both to admit a new file and to show the header of a listed one.
 */
#include "app/CorrectionGridsDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "batch/ChainDescription.h"
#include "common/Platform.h"
#include "datum/CorrectionGridFile.h"

namespace tenkova {

namespace {

const QString kTitle = QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ");
const QString kChooserTitle = QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙを選択");
const QString kChooserFilter = QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (*.par)");

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

// The grid is loaded just to judge the file and take its header text; the dialog keeps the path,
// not the grid. A load without a grid gives ok false and the loader's message.
CorrectionFileCheck CheckCorrectionFile(const QString& path) {
  const CorrectionGridLoad load = ReadCorrectionGrid(PathFromUtf8(path.toStdString()));
  if (!load.grid) return {false, FromUtf8(load.message)};
  return {true, FromUtf8(HeaderDisplayText(load.grid->HeaderText()))};
}

CorrectionGridsDialog::CorrectionGridsDialog(const QStringList& paths, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("frmCorrection"));
  setWindowTitle(kTitle);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("TKY2JGD による変換（JGD2000）の後に、上から順に適用します："), this);
  layout->addWidget(intro);

  auto* row = new QHBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstCorrection"));
  list_->setMinimumWidth(420);
  // Paths given by the caller are listed without being checked; one that cannot be loaded shows
  // the refusal in the header box once it is selected.
  for (const QString& path : paths) {
    auto* item = new QListWidgetItem(path, list_);
    item->setToolTip(path);
  }
  row->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  QPushButton* add = NewButton(QStringLiteral("追加(&A)..."), "cmdAddCorrection", this);
  remove_ = NewButton(QStringLiteral("削除(&D)"), "cmdRemoveCorrection", this);
  up_ = NewButton(QStringLiteral("上へ(&U)"), "cmdCorrectionUp", this);
  down_ = NewButton(QStringLiteral("下へ(&W)"), "cmdCorrectionDown", this);
  for (QPushButton* b : {add, remove_, up_, down_}) buttons->addWidget(b);
  buttons->addStretch(1);
  row->addLayout(buttons);
  layout->addLayout(row);

  header_ = new QPlainTextEdit(this);
  header_->setObjectName(QStringLiteral("txtCorrectionHeader"));
  header_->setReadOnly(true);
  header_->setMaximumHeight(110);
  layout->addWidget(new QLabel(QStringLiteral("選択したﾌｧｲﾙの見出し行："), this));
  layout->addWidget(header_);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdCorrectionOK"));
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
  layout->addWidget(box);

  connect(add, &QPushButton::clicked, this, &CorrectionGridsDialog::AddFile);
  connect(remove_, &QPushButton::clicked, this, &CorrectionGridsDialog::RemoveSelected);
  connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(+1); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    ShowHeader();
    UpdateButtons();
  });
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The connections above must exist by now, since selecting the first row is what fills the
  // header box. An empty list sends no such signal, so UpdateButtons is called as well to disable
  // the three buttons.
  if (list_->count() > 0) list_->setCurrentRow(0);
  UpdateButtons();
}

QStringList CorrectionGridsDialog::Paths() const {
  QStringList paths;
  for (int i = 0; i < list_->count(); ++i) paths << list_->item(i)->text();
  return paths;
}

void CorrectionGridsDialog::AddFile() {
  FileChoice choice;
  choice.title = kChooserTitle;
  choice.filter = kChooserFilter;
  const std::optional<QString> chosen = dialogs_.OpenFile(this, choice);
  if (!chosen) return;
  // Tested before the file is read: at the limit the list stays as it is, whatever was chosen.
  if (list_->count() >= kMaxCorrectionGrids) {
    dialogs_.Message(this, kTitle, QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙは%1個までです。").arg(kMaxCorrectionGrids),
                     MessageIcon::None);
    return;
  }
  const CorrectionFileCheck check = CheckCorrectionFile(*chosen);
  if (!check.ok) {
    dialogs_.Message(this, kTitle, check.text, MessageIcon::None);
    return;
  }
  auto* item = new QListWidgetItem(*chosen, list_);
  item->setToolTip(*chosen);
  // Selecting the new last row changes the current row, so the buttons are updated through the
  // signal.
  list_->setCurrentItem(item);
  header_->setPlainText(check.text);
}

void CorrectionGridsDialog::RemoveSelected() {
  const int row = list_->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete list_->takeItem(row);
  // Refreshed again after the removal, so that the header and buttons go by the new current row
  // and count, or by the empty list.
  ShowHeader();
  UpdateButtons();
}

// Does nothing when the target row lies outside the list: in a list of 3, row 0 with step -1 gives
// -1 and row 2 with step +1 gives 3. The separate test of row is needed because no selection (-1)
// with step +1 would give 0, which looks valid.
void CorrectionGridsDialog::MoveSelected(int step) {
  const int row = list_->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(row);
  // The target counts rows after the removal: moving B down in A, B, C leaves A, C, and inserting
  // at 2 gives A, C, B. The list owns the item again from here.
  list_->insertItem(to, item);
  list_->setCurrentRow(to);
}

void CorrectionGridsDialog::ShowHeader() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) {
    header_->clear();
    return;
  }
  // The file is checked anew at each selection, so a listed file that can no longer be loaded
  // shows the refusal in place of its header.
  const CorrectionFileCheck check = CheckCorrectionFile(item->text());
  header_->setPlainText(check.text);
}

// For 3 rows with row 0 current, remove and down are enabled and up is not; with a single row only
// remove is. Without a current row (-1) all three are disabled.
void CorrectionGridsDialog::UpdateButtons() {
  const int row = list_->currentRow();
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < list_->count());
}

}  // namespace tenkova
