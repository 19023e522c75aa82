#include "app/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/CorrectionGridsDialog.h"
#include "app/DigitsField.h"
#include "app/FileSelect.h"
#include "app/ManualLocation.h"
#include "app/ObjectNames.h"
#include "app/ElidedLabel.h"
#include "app/TenkovaIcon.h"
#include "app/frmSplash.h"
#include "batch/RunConversion.h"
#include "common/CachePlatform.h"
#include "common/Platform.h"
#include "datum/CorrectionChain.h"

namespace tenkova {

namespace {

// The zone list: the position of an entry is its zone number.
const QStringList kZoneEntries = {
    QStringLiteral("選択してください"),
    QStringLiteral("【第 Ⅰ 系】長崎・奄美諸島"),
    QStringLiteral("【第 Ⅱ 系】九州"),
    QStringLiteral("【第 Ⅲ 系】山陰"),
    QStringLiteral("【第 Ⅳ 系】四国"),
    QStringLiteral("【第 Ⅴ 系】山陽"),
    QStringLiteral("【第 Ⅵ 系】近畿"),
    QStringLiteral("【第 Ⅶ 系】石川富山岐阜愛知"),
    QStringLiteral("【第 Ⅷ 系】新潟長野山梨静岡"),
    QStringLiteral("【第 Ⅸ 系】関東"),
    QStringLiteral("【第 Ⅹ 系】東北"),
    QStringLiteral("【第ⅩⅠ系】道南"),
    QStringLiteral("【第ⅩⅡ系】道央道北"),
    QStringLiteral("【第ⅩⅢ系】道東"),
    QStringLiteral("【第ⅩⅣ系】小笠原諸島"),
    QStringLiteral("【第ⅩⅤ系】沖縄"),
    QStringLiteral("【第ⅩⅥ系】先島諸島"),
    QStringLiteral("【第ⅩⅦ系】大東諸島"),
    QStringLiteral("【第ⅩⅧ系】沖ノ鳥島"),
    QStringLiteral("【第ⅩⅨ系】南鳥島"),
};

const QString kParameterTitle = QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙを選択");
const QString kParameterFilter = QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (*.par)");
const QString kSimaTitle = QStringLiteral("ｼｰﾏﾌｧｲﾙを開く");
const QString kSimaFilter = QStringLiteral("ｼｰﾏﾌｧｲﾙ (*.sim)");

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ProgramTitle() { return FromUtf8(kProgramTitle); }

std::filesystem::path PathOf(const QString& text) { return PathFromUtf8(text.toStdString()); }

bool FileExistAt(const QString& text) { return FileExist(PathOf(text)); }

// Twips (1/1440 inch) to pixels on this widget's screen; the sizes of the
// controls are given in twips and serve as minimum sizes.
int Px(const QWidget* widget, int twips) { return twips * widget->logicalDpiX() / 1440; }

QRadioButton* NewOption(const char* array, int index, const QString& text, QWidget* parent) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(ArrayName(array, index));
  return option;
}

QAction* NewAction(QMenu* menu, const char* name, const QString& text, QKeyCombination shortcut) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  if (shortcut.key() != Qt::Key_unknown) action->setShortcut(QKeySequence(shortcut));
  return action;
}

}  // namespace

void frmMain::EngineMessages::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  window_.dialogs_.Message(&window_, FromUtf8(caption), FromUtf8(text), icon);
}

frmMain::frmMain(SettingsStore& settings, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), settings_(settings), dialogs_(dialogs), engineMessages_(*this), engine_(engineMessages_) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(ProgramTitle());
  setWindowIcon(QIcon(TenkovaIcon()));
  // A title bar with minimize and close, but no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildMenus();
  BuildControls();
  RestoreSettings();
  adjustSize();
  setFixedSize(size());
}

frmMain::~frmMain() = default;

void frmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  file->setObjectName(QStringLiteral("mnFile"));
  QAction* selFile = NewAction(file, "mnSelFile", QStringLiteral("ﾌｧｲﾙを選択(&N)..."), Qt::CTRL | Qt::Key_N);
  QAction* selFolder = NewAction(file, "mnSelFolder", QStringLiteral("ﾌｫﾙﾀﾞを選択(&O)..."), Qt::CTRL | Qt::Key_O);
  file->addSeparator();
  QAction* correction = NewAction(file, "mnCorrection", QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ(&G)..."), QKeyCombination());
  connect(correction, &QAction::triggered, this, &frmMain::EditCorrectionGrids);
  file->addSeparator();
  QAction* exit = NewAction(file, "mnExit", QStringLiteral("終了(&X)"), Qt::CTRL | Qt::Key_Q);
  connect(selFile, &QAction::triggered, this, [this] { SelectFile(1); });
  connect(selFolder, &QAction::triggered, this, [this] { SelectFile(2); });
  connect(exit, &QAction::triggered, this, &QWidget::close);

  // The Edit menu is shown for its familiar place; its entries do nothing.
  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  edit->setObjectName(QStringLiteral("mnEdit"));
  QAction* undo = NewAction(edit, "mnUNDO", QStringLiteral("元に戻す"), Qt::CTRL | Qt::Key_Z);
  edit->addSeparator();
  QAction* cut = NewAction(edit, "mnCut", QStringLiteral("切り取り(&T)"), Qt::CTRL | Qt::Key_X);
  QAction* copy = NewAction(edit, "mnCopy", QStringLiteral("ｺﾋﾟｰ(&C)"), Qt::CTRL | Qt::Key_C);
  QAction* paste = NewAction(edit, "mnPaste", QStringLiteral("貼り付け(&P)"), Qt::CTRL | Qt::Key_V);
  for (QAction* action : {undo, cut, copy, paste}) action->setEnabled(false);

  QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  help->setObjectName(QStringLiteral("mnHelp"));
  QAction* about = NewAction(help, "mnAbout", QStringLiteral("このﾌﾟﾛｸﾞﾗﾑについて(&A)..."), QKeyCombination());
  QAction* manual = NewAction(help, "mnManual", QStringLiteral("ｵﾝﾗｲﾝﾏﾆｭｱﾙ(&H)..."), Qt::CTRL | Qt::Key_H);
  connect(about, &QAction::triggered, this, &frmMain::ShowAbout);
  connect(manual, &QAction::triggered, this, &frmMain::OpenManual);
}

void frmMain::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The etched line under the menu bar.
  auto* etched = new QFrame(central);
  etched->setFrameShape(QFrame::HLine);
  etched->setFrameShadow(QFrame::Sunken);
  outer->addWidget(etched);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(Px(this, 120), Px(this, 120), Px(this, 120), Px(this, 120));
  body->setSpacing(Px(this, 150));
  outer->addLayout(body);

  for (int i = 0; i < 3; ++i) {
    lblFileName_[i] = new PathLabel(central);
    lblFileName_[i]->setObjectName(ArrayName("lblFileName", i));
    lblFileName_[i]->setMinimumWidth(Px(this, 5295));
    cmdSelFile_[i] = new QPushButton(QStringLiteral("参照..."), central);
    cmdSelFile_[i]->setObjectName(ArrayName("cmdSelFile", i));
    cmdSelFile_[i]->setMinimumSize(Px(this, 1035), Px(this, 435));
    connect(cmdSelFile_[i], &QPushButton::clicked, this, [this, i] { SelectFile(i); });
  }

  // Parameter file and zone with decimals.
  auto* top = new QGridLayout;
  top->setHorizontalSpacing(Px(this, 105));
  auto* parameterLabel = new QLabel(QStringLiteral("ﾊﾟﾗﾒｰﾀﾌｧｲﾙ："), central);
  parameterLabel->setObjectName(ArrayName("Label2", 0));
  auto* zoneLabel = new QLabel(QStringLiteral("座標系選択："), central);
  zoneLabel->setObjectName(ArrayName("Label2", 1));
  cmbZKEI_ = new QComboBox(central);
  cmbZKEI_->setObjectName(QStringLiteral("cmbZKEI"));
  cmbZKEI_->setEditable(true);
  cmbZKEI_->setInsertPolicy(QComboBox::NoInsert);
  cmbZKEI_->addItems(kZoneEntries);
  cmbZKEI_->setMaxVisibleItems(static_cast<int>(kZoneEntries.size()));
  QFont gothic(QStringLiteral("ＭＳ ゴシック"));
  gothic.setStyleHint(QFont::TypeWriter);
  gothic.setPointSizeF(9.75);
  cmbZKEI_->setFont(gothic);
  cmbZKEI_->setMinimumWidth(Px(this, 3135));
  auto* digits = new DigitsField(central);
  cmbKeta_ = digits->Combo();
  auto* zoneRow = new QHBoxLayout;
  zoneRow->addWidget(cmbZKEI_);
  zoneRow->addSpacing(Px(this, 345));
  zoneRow->addWidget(digits);
  zoneRow->addStretch(1);
  top->addWidget(parameterLabel, 0, 0);
  top->addWidget(lblFileName_[0], 0, 1);
  top->addWidget(cmdSelFile_[0], 0, 2);
  // Shown while correction grids follow the TKY2JGD step.
  lblCorrection_ = new ElidedLabel(central);
  lblCorrection_->setObjectName(QStringLiteral("lblCorrection"));
  QSizePolicy correctionPolicy = lblCorrection_->sizePolicy();
  correctionPolicy.setRetainSizeWhenHidden(true);  // the window keeps its size without it
  lblCorrection_->setSizePolicy(correctionPolicy);
  lblCorrection_->hide();
  top->addWidget(lblCorrection_, 1, 1, 1, 2);
  top->addWidget(zoneLabel, 2, 0);
  top->addLayout(zoneRow, 2, 1, 1, 2);
  top->setColumnStretch(1, 1);
  body->addLayout(top);

  // Direction and the treatment of the converted file.
  auto* frames = new QHBoxLayout;
  frames->setSpacing(Px(this, 225));
  auto* frame1 = new QGroupBox(QStringLiteral("変換方向："), central);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* frame1Layout = new QVBoxLayout(frame1);
  optHoukou_[0] = NewOption("optHoukou", 0, QStringLiteral("日本測地系（旧座標）　→　世界測地系（新座標）"), frame1);
  optHoukou_[1] = NewOption("optHoukou", 1, QStringLiteral("世界測地系（新座標）　→　日本測地系（旧座標）"), frame1);
  auto* frame3 = new QGroupBox(QStringLiteral("変換前のﾌｧｲﾙの扱い："), central);
  frame3->setObjectName(QStringLiteral("Frame3"));
  auto* frame3Layout = new QVBoxLayout(frame3);
  optRename_[0] = NewOption("optRename", 0, QStringLiteral("元ﾌｧｲﾙの拡張子を .BAK とする"), frame3);
  optRename_[1] = NewOption("optRename", 1, QStringLiteral("元ﾌｧｲﾙを削除する（上書き保存）"), frame3);
  for (int i = 0; i < 2; ++i) {
    frame1Layout->addWidget(optHoukou_[i]);
    frame3Layout->addWidget(optRename_[i]);
  }
  optHoukou_[0]->setChecked(true);
  optRename_[0]->setChecked(true);
  frames->addWidget(frame1, 4275);
  frames->addWidget(frame3, 3195);
  body->addLayout(frames);

  // The target: one file or every file of a folder.
  auto* frame2 = new QGroupBox(QStringLiteral("変換対象："), central);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* target = new QGridLayout(frame2);
  optTaisyou_[0] = NewOption("optTaisyou", 0, QStringLiteral("１本のﾌｧｲﾙ："), frame2);
  optTaisyou_[1] = NewOption("optTaisyou", 1, QStringLiteral("ﾌｫﾙﾀﾞ内全ﾌｧｲﾙ："), frame2);
  taisyouGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    taisyouGroup_->addButton(optTaisyou_[i], i);
    lblFileName_[i + 1]->setParent(frame2);
    cmdSelFile_[i + 1]->setParent(frame2);
    target->addWidget(optTaisyou_[i], 2 * i, 0, 1, 2);
    target->addWidget(lblFileName_[i + 1], 2 * i + 1, 1);
    target->addWidget(cmdSelFile_[i + 1], 2 * i, 2, 2, 1, Qt::AlignVCenter);
  }
  optTaisyou_[0]->setChecked(true);
  target->setColumnMinimumWidth(0, Px(this, 1020));
  target->setColumnStretch(1, 1);
  body->addWidget(frame2);

  // Status line, progress bars and the run button.
  auto* bottom = new QGridLayout;
  bottom->setHorizontalSpacing(Px(this, 105));
  lblWarm_ = new ElidedLabel(central);
  lblWarm_->setObjectName(QStringLiteral("lblWarm"));
  lblWarm_->setMinimumWidth(Px(this, 6435));
  pbrSubStatus_ = new QProgressBar(central);
  pbrSubStatus_->setObjectName(QStringLiteral("pbrSubStatus"));
  pbrAllStatus_ = new QProgressBar(central);
  pbrAllStatus_->setObjectName(QStringLiteral("pbrAllStatus"));
  for (QProgressBar* bar : {pbrSubStatus_, pbrAllStatus_}) {
    bar->setTextVisible(false);
    bar->setMinimumHeight(Px(this, 315));
    QSizePolicy policy = bar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);  // the window keeps its size while they are hidden
    bar->setSizePolicy(policy);
    bar->hide();
  }
  cmdOK_ = new QPushButton(QStringLiteral("変換実行"), central);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setFixedSize(Px(this, 1035), Px(this, 1035));
  connect(cmdOK_, &QPushButton::clicked, this, &frmMain::RunRequest);
  bottom->addWidget(lblWarm_, 0, 0);
  bottom->addWidget(pbrSubStatus_, 1, 0);
  bottom->addWidget(pbrAllStatus_, 2, 0);
  bottom->addWidget(cmdOK_, 0, 1, 3, 1);
  bottom->setColumnStretch(0, 1);
  body->addLayout(bottom);

  // Tab order: top to bottom, as the controls stand.
  QWidget* const order[] = {cmdSelFile_[0], cmbZKEI_,       cmbKeta_,       optHoukou_[0], optHoukou_[1],
                            optRename_[0],  optRename_[1],  optTaisyou_[0], cmdSelFile_[1], optTaisyou_[1],
                            cmdSelFile_[2], cmdOK_};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

void frmMain::RestoreSettings() {
  const SavedSettings saved = settings_.Load();
  lblFileName_[0]->SetPath(saved.parameterPath);
  cmbZKEI_->setCurrentIndex(saved.zonePosition);
  cmbKeta_->setCurrentIndex(cmbKeta_->findText(QStringLiteral(" ") + QString::number(saved.digits)));
  optHoukou_[saved.direction]->setChecked(true);
  optRename_[saved.treatment]->setChecked(true);
  correctionGrids_ = settings_.CorrectionGrids();
  ShowCorrectionGrids();
}

void frmMain::ShowCorrectionGrids() {
  if (correctionGrids_.isEmpty()) {
    lblCorrection_->hide();
    lblCorrection_->setToolTip(QString());
    return;
  }
  lblCorrection_->setText(QStringLiteral("続けて補正：%1（全 %2 ﾌｧｲﾙ）")
                              .arg(QFileInfo(correctionGrids_.front()).fileName())
                              .arg(correctionGrids_.size()));
  lblCorrection_->setToolTip(correctionGrids_.join(QLatin1Char('\n')));
  lblCorrection_->show();
}

void frmMain::EditCorrectionGrids() {
  CorrectionGridsDialog dialog(correctionGrids_, dialogs_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  correctionGrids_ = dialog.Paths();
  settings_.StoreCorrectionGrids(correctionGrids_);
  ShowCorrectionGrids();
}

// The list position of the zone; -1 when the text typed into the box names
// no entry.
int frmMain::ZonePosition() const { return cmbZKEI_->findText(cmbZKEI_->currentText(), Qt::MatchExactly); }

RequestInput frmMain::GatherRequest() const {
  RequestInput input;
  if (optTaisyou_[0]->isChecked()) {
    input.target = Target::OneFile;
  } else if (optTaisyou_[1]->isChecked()) {
    input.target = Target::Folder;
  }
  input.parameterPath = PathOf(lblFileName_[0]->text());
  input.zonePosition = ZonePosition();
  input.digitsText = cmbKeta_->currentText().toStdString();
  input.simaPath = PathOf(lblFileName_[1]->text());
  input.folderPath = PathOf(lblFileName_[2]->text());
  input.direction = optHoukou_[0]->isChecked() ? Direction::TokyoToJgd : Direction::JgdToTokyo;
  input.deleteBackup = optRename_[1]->isChecked();
  return input;
}

void frmMain::RunRequest() {
  std::optional<ConversionRequest> request = CheckRequest(GatherRequest(), *this);
  if (!request) return;

  SavedSettings saved;
  saved.zonePosition = static_cast<std::uint8_t>(request->zone);
  saved.digits = request->digits;
  saved.direction = request->direction == Direction::TokyoToJgd ? 0 : 1;
  saved.treatment = request->deleteBackup ? 1 : 0;
  saved.parameterPath = lblFileName_[0]->text();
  settings_.Store(saved);

  engine_.UseGridCache(UserCacheFolder());
  const LoadResult loaded = engine_.LoadParameterFile(request->parameterPath);
  if (!loaded.ok) {
    ShowMessage(loaded.message);
    return;
  }
  // The correction grids of the list, after the TKY2JGD step.
  std::vector<std::filesystem::path> grids;
  for (const QString& path : correctionGrids_) grids.push_back(PathOf(path));
  const LoadResult corrections = engine_.LoadCorrectionGrids(grids);
  if (!corrections.ok) {
    ShowMessage(corrections.message);
    return;
  }
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const CorrectionGrid& grid = engine_.Corrections()[k];
    request->chain.grids.push_back({grids[k], grid.HeaderText(), grid.CorrectsHeight()});
  }
  engine_.SetZoneNumber(request->zone);
  RunConversion(*request, *this, engine_.TokyoToJgd(), engine_.JgdToTokyo());
}

void frmMain::SelectFile(int index) {
  QString result;
  if (index == 0 || index == 1) {
    FileChoice choice;
    const QString current = lblFileName_[index]->text();
    if (!current.isEmpty() && FileExistAt(current)) choice.presetFile = current;
    choice.title = index == 0 ? kParameterTitle : kSimaTitle;
    choice.filter = index == 0 ? kParameterFilter : kSimaFilter;
    const std::optional<QString> chosen = dialogs_.OpenFile(this, choice);
    if (!chosen) return;
    result = *chosen;
    if (index == 1) optTaisyou_[0]->setChecked(true);
  } else {
    QString start = lblFileName_[2]->text();
    result = FileSelect::BrowseFolder(start, dialogs_, this);
    optTaisyou_[1]->setChecked(true);
  }
  lblFileName_[index]->SetPath(result);
}

void frmMain::ShowAbout() {
  frmSplash about(this);
  about.exec();
}

void frmMain::OpenManual() { dialogs_.OpenUrl(ManualUrl()); }

void frmMain::SetStatus(std::string_view text) { lblWarm_->setText(FromUtf8(text)); }

void frmMain::SetBusy(bool on) {
  if (on) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void frmMain::Repaint() { repaint(); }

void frmMain::SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  pbrAllStatus_->setRange(minimum, maximum);
  pbrAllStatus_->setValue(value);
}

void frmMain::ShowFileProgress(bool visible) { pbrAllStatus_->setVisible(visible); }

void frmMain::SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  pbrSubStatus_->setRange(minimum, maximum);
  pbrSubStatus_->setValue(value);
}

void frmMain::ShowLineProgress(bool visible) { pbrSubStatus_->setVisible(visible); }

void frmMain::ShowMessage(std::string_view text) {
  dialogs_.Message(this, ProgramTitle(), FromUtf8(text), MessageIcon::None);
}

bool frmMain::Confirm(std::string_view text) { return dialogs_.Confirm(this, ProgramTitle(), FromUtf8(text)); }

void frmMain::ClearTarget(Target target) {
  // An exclusive group keeps one button checked; lift that for the moment
  // so that neither target option is left selected.
  QRadioButton* option = optTaisyou_[target == Target::OneFile ? 0 : 1];
  taisyouGroup_->setExclusive(false);
  option->setChecked(false);
  taisyouGroup_->setExclusive(true);
}

}  // namespace tenkova
