#include "app/frmMain.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include "app/ConvertedQuestion.h"
#include "app/CorrectionGridsDialog.h"
#include "app/DigitsField.h"
#include "app/DroppedPaths.h"
#include "app/ElidedLabel.h"
#include "app/FileSelect.h"
#include "app/ManualLocation.h"
#include "app/ManualWindow.h"
#include "app/ObjectNames.h"
#include "app/RunRelay.h"
#include "app/StartFolder.h"
#include "app/TenkovaIcon.h"
#include "app/frmResults.h"
#include "app/frmSplash.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/Restore.h"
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

QString NativePath(const std::filesystem::path& path) { return QDir::toNativeSeparators(FromUtf8(PathToUtf8(path))); }

// The files a question names; the rest are counted.
constexpr qsizetype kUndoNamesShown = 5;

// The first few lines of a list, then "ほか n 本".
QString FirstLines(const QStringList& lines) {
  QString text = lines.mid(0, kUndoNamesShown).join(QLatin1Char('\n'));
  if (lines.size() > kUndoNamesShown) text += QStringLiteral("\nほか %1 本").arg(lines.size() - kUndoNamesShown);
  return text;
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

// How often the window shows what a run has queued: smooth to the eye, and
// no more repaints than that however fast the lines go by.
constexpr int kDeliveryMilliseconds = 40;

const QString kStopping = QStringLiteral("変換を中止しています...");
const QString kNoManual = QStringLiteral("ﾏﾆｭｱﾙのﾌｧｲﾙが見つかりません: ");

// 元に戻す (Ctrl+Z).
const QString kUndoQuestion =
    QStringLiteral("直前の変換で変換した %1 本のﾌｧｲﾙを、変換前の内容に戻します。よろしいですか？");
const QString kUndoNotRestored = QStringLiteral("次のﾌｧｲﾙは元に戻しません:");
const QString kUndoNothing = QStringLiteral("元に戻せるﾌｧｲﾙがありません。");
const QString kUndoLedgerUnreadable = QStringLiteral("変換の記録 %1 を読み込めないため、元に戻せません (%2)");
const QString kUndoing = QStringLiteral("元に戻しています...");
const QString kUndoRestoredOne = QStringLiteral(" を元に戻しました");
const QString kUndoRestored = QStringLiteral("%1 本のﾌｧｲﾙを元に戻しました");
const QString kUndoNotAll = QStringLiteral(" (%1 本は元に戻せませんでした)");

// "12,345"
QString Grouped(std::int64_t count) { return FromUtf8(GroupedCount(count)); }

}  // namespace

QString LineProgressText(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  const std::int64_t total = std::max<std::int64_t>(std::int64_t{maximum} - minimum - 1, value);
  return QStringLiteral("行 ") + Grouped(value) + QStringLiteral(" / ") + Grouped(total);
}

QString FileProgressText(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  const std::int64_t total = std::max<std::int64_t>(std::int64_t{maximum} - minimum - 1, value);
  return QStringLiteral("ﾌｧｲﾙ ") + Grouped(value) + QStringLiteral(" / ") + Grouped(total);
}

struct frmMain::Run {
  // Both observers of the run's records.
  class Observers final : public RecordObserver {
   public:
    Observers(RecordObserver& a, RecordObserver& b) : a_(a), b_(b) {}
    void OnRecord(const RecordEvent& event) override {
      a_.OnRecord(event);
      b_.OnRecord(event);
    }

   private:
    RecordObserver& a_;
    RecordObserver& b_;
  };

  explicit Run(ConversionRequest r)
      : request(std::move(r)),
        records(std::make_unique<RunRecords>(request.chain.CorrectsHeight())),
        observers(messages, *records) {}

  // 元に戻す on the run's thread, instead of a conversion: the entries to
  // put back, as the look before the question found them, and what became
  // of each.
  struct Undo {
    std::vector<LedgerEntry> entries;
    QStringList names;                             // their files, for the status
    qsizetype refused = 0;                         // the files the question said would not come back
    std::vector<std::filesystem::path> backSince;  // the files found put back since
    std::vector<RestoreOutcome> outcomes;          // filled on the run's thread
  };

  ConversionRequest request;
  std::unique_ptr<Undo> undo;  // set for 元に戻す
  FileOperations files;
  FolderLocks locks;
  GatheredMessages messages;
  std::unique_ptr<RunRecords> records;
  Observers observers;
  RunSummary summary;
  RunRelay* relay = nullptr;   // owned by the window
  QThread* thread = nullptr;   // owned by the window
};

void frmMain::EngineMessages::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  if (gathering) {
    gathering->ShowMessage(caption, text, icon);
    return;
  }
  window_.dialogs_.Message(&window_, FromUtf8(caption), FromUtf8(text), icon);
}

frmMain::frmMain(SettingsStore& settings, Dialogs& dialogs, std::optional<std::filesystem::path> ledgerFolder,
                 QWidget* parent)
    : QMainWindow(parent), settings_(settings), dialogs_(dialogs), engineMessages_(*this), engine_(engineMessages_) {
  if (ledgerFolder) ledger_ = std::make_unique<Ledger>(std::move(*ledgerFolder));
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
  setAcceptDrops(true);
  deliveryTimer_ = new QTimer(this);
  deliveryTimer_->setInterval(kDeliveryMilliseconds);
}

frmMain::~frmMain() {
  // A window destroyed during a run (the program's end) stops it first: the
  // run's thread uses the engine and the display of this window.
  if (run_) {
    stopRequested_ = true;
    while (!run_->thread->isFinished()) {
      run_->relay->Deliver();
      QThread::msleep(1);
    }
    run_->thread->wait();
    engineMessages_.gathering = nullptr;
  }
}

void frmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  file->setObjectName(QStringLiteral("mnFile"));
  mnSelFile_ = NewAction(file, "mnSelFile", QStringLiteral("ﾌｧｲﾙを選択(&N)..."), Qt::CTRL | Qt::Key_N);
  mnSelFolder_ = NewAction(file, "mnSelFolder", QStringLiteral("ﾌｫﾙﾀﾞを選択(&O)..."), Qt::CTRL | Qt::Key_O);
  mnResults_ = NewAction(file, "mnResults", QStringLiteral("変換結果を表示(&R)..."), Qt::CTRL | Qt::Key_R);
  mnResults_->setEnabled(false);  // until a run has records to show
  file->addSeparator();
  mnCorrection_ = NewAction(file, "mnCorrection", QStringLiteral("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙ(&G)..."), QKeyCombination());
  connect(mnCorrection_, &QAction::triggered, this, &frmMain::EditCorrectionGrids);
  file->addSeparator();
  QAction* exit = NewAction(file, "mnExit", QStringLiteral("終了(&X)"), Qt::CTRL | Qt::Key_Q);
  connect(mnSelFile_, &QAction::triggered, this, [this] { SelectFile(1); });
  connect(mnSelFolder_, &QAction::triggered, this, [this] { SelectFile(2); });
  connect(mnResults_, &QAction::triggered, this, &frmMain::ShowResults);
  connect(exit, &QAction::triggered, this, &QWidget::close);

  // The Edit menu: 元に戻す takes the last run back, enabled only while
  // there is one to take back; the other entries are shown for their
  // familiar place and do nothing.
  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  edit->setObjectName(QStringLiteral("mnEdit"));
  mnUNDO_ = NewAction(edit, "mnUNDO", QStringLiteral("元に戻す"), Qt::CTRL | Qt::Key_Z);
  mnUNDO_->setEnabled(false);
  connect(mnUNDO_, &QAction::triggered, this, &frmMain::UndoLastRun);
  edit->addSeparator();
  QAction* cut = NewAction(edit, "mnCut", QStringLiteral("切り取り(&T)"), Qt::CTRL | Qt::Key_X);
  QAction* copy = NewAction(edit, "mnCopy", QStringLiteral("ｺﾋﾟｰ(&C)"), Qt::CTRL | Qt::Key_C);
  QAction* paste = NewAction(edit, "mnPaste", QStringLiteral("貼り付け(&P)"), Qt::CTRL | Qt::Key_V);
  for (QAction* action : {cut, copy, paste}) action->setEnabled(false);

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
  // A path dropped onto the window must never end up typed into a box.
  for (QComboBox* combo : {cmbZKEI_, cmbKeta_}) {
    if (combo->lineEdit()) combo->lineEdit()->setAcceptDrops(false);
  }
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
    bar->setTextVisible(true);  // what the bar counts: "行 12 / 500", "ﾌｧｲﾙ 3 / 12"
    bar->setAlignment(Qt::AlignCenter);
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
  // The stop button under the run button, usable only while a run lasts;
  // Esc presses it.
  cmdStop_ = new QPushButton(QStringLiteral("中止"), central);
  cmdStop_->setObjectName(QStringLiteral("cmdStop"));
  cmdStop_->setFixedSize(Px(this, 1035), Px(this, 435));
  cmdStop_->setToolTip(QStringLiteral("変換を中止します (Esc)。変換中のﾌｧｲﾙは元のままです"));
  cmdStop_->setEnabled(false);
  connect(cmdStop_, &QPushButton::clicked, this, &frmMain::StopRun);
  // Esc anywhere in the window, whichever control has the focus (or none,
  // once the run has disabled the one that had it).
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setObjectName(QStringLiteral("scStop"));
  connect(escape, &QShortcut::activated, this, &frmMain::StopRun);
  bottom->addWidget(lblWarm_, 0, 0);
  bottom->addWidget(pbrSubStatus_, 1, 0);
  bottom->addWidget(pbrAllStatus_, 2, 0);
  bottom->addWidget(cmdOK_, 0, 1, 3, 1);
  bottom->addWidget(cmdStop_, 3, 1);
  bottom->setColumnStretch(0, 1);
  body->addLayout(bottom);

  // Tab order: top to bottom, as the controls stand.
  QWidget* const order[] = {cmdSelFile_[0], cmbZKEI_,       cmbKeta_,       optHoukou_[0], optHoukou_[1],
                            optRename_[0],  optRename_[1],  optTaisyou_[0], cmdSelFile_[1], optTaisyou_[1],
                            cmdSelFile_[2], cmdOK_,         cmdStop_};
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

// The list is stored with the other settings once a run has loaded it, so
// that a file that does not load is never remembered.
void frmMain::EditCorrectionGrids() {
  if (run_) return;
  CorrectionGridsDialog dialog(correctionGrids_, dialogs_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  correctionGrids_ = dialog.Paths();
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
  if (run_) return;
  std::optional<ConversionRequest> request = CheckRequest(GatherRequest(), *this);
  if (!request) return;

  // The parameter file and the correction grids first: files that do not
  // load are neither remembered nor run with.
  setCursor(Qt::WaitCursor);
  engine_.UseGridCache(UserCacheFolder());
  const LoadResult loaded = engine_.LoadParameterFile(request->parameterPath);
  LoadResult corrections{true, {}};
  std::vector<std::filesystem::path> grids;
  if (loaded.ok) {
    // The correction grids of the list, after the TKY2JGD step.
    for (const QString& path : correctionGrids_) grids.push_back(PathOf(path));
    corrections = engine_.LoadCorrectionGrids(grids);
  }
  unsetCursor();
  if (!loaded.ok || !corrections.ok) {
    ShowMessage(loaded.ok ? corrections.message : loaded.message);
    return;
  }
  // The hash of the very bytes this load read (or the grid cache recorded
  // for the file as it is now): the ledger need not read the file again,
  // and a file changed since the last run is hashed as it is now, by the
  // load that reads it anew.
  request->chain.parameterHash = loaded.contentHash;
  for (std::size_t k = 0; k < grids.size(); ++k) {
    const CorrectionGrid& grid = engine_.Corrections()[k];
    request->chain.grids.push_back({grids[k], grid.HeaderText(), grid.CorrectsHeight()});
  }
  SavedSettings saved;
  saved.zonePosition = static_cast<std::uint8_t>(request->zone);
  saved.digits = request->digits;
  saved.direction = request->direction == Direction::TokyoToJgd ? 0 : 1;
  saved.treatment = request->deleteBackup ? 1 : 0;
  saved.parameterPath = lblFileName_[0]->text();
  settings_.Store(saved);
  settings_.StoreCorrectionGrids(correctionGrids_);

  engine_.SetZoneNumber(request->zone);
  StartRun(*request);
}

void frmMain::StartRun(const ConversionRequest& request) {
  // The last run's release is long over by now; its thread is joined here
  // so that threads never pile up.
  released_.Wait();
  run_ = std::make_unique<Run>(request);
  // One large file gains: its former contents are freed beside the end of
  // the run (the window keeping the records, showing the results) instead
  // of inside the rename. A folder's small files are freed where they are
  // replaced, as ever.
  if (request.target == Target::OneFile) run_->files.ReleaseReplacedBehind(&released_);
  engineMessages_.gathering = &run_->messages;
  Run* run = run_.get();
  StartThread([this, run] {
    // The records on every core: each worker an engine of its own made from
    // the loaded one, their messages gathered in the order of one thread.
    // A folder's small files several at a time, replaced in the order of
    // one thread: the stop button leaves every file not yet replaced as it
    // was.
    ParallelConversions parallel;
    parallel.jobs = UsableCores();
    parallel.filesAtOnce = true;
    parallel.make = [this](Direction direction, MessageSink& sink) {
      return OwnEngineConversion(engine_, direction == Direction::TokyoToJgd, sink);
    };
    parallel.messages = &engineMessages_;
    run->summary = RunConversion(run->request, *run->relay, engine_.TokyoToJgd(), engine_.JgdToTokyo(), &run->observers,
                                 run->files, run->locks, RunLedger{ledger_.get(), run->relay}, parallel);
    // The records of the files not converted taken out here, off the
    // window's thread (a million records' copy would freeze the window).
    run->records->KeepConverted(run->summary);
  });
}

// The run's thread for run_ (a conversion or 元に戻す), reporting through a
// relay of its own; FinishRun once it is over.
void frmMain::StartThread(std::function<void()> work) {
  stopRequested_ = false;
  closeAfterRun_ = false;
  run_->relay = new RunRelay(*this, *this, stopRequested_, this);
  run_->thread = QThread::create(std::move(work));
  run_->thread->setObjectName(QStringLiteral("runThread"));
  run_->thread->setParent(this);
  connect(run_->thread, &QThread::finished, this, &frmMain::FinishRun, Qt::QueuedConnection);
  connect(deliveryTimer_, &QTimer::timeout, run_->relay, &RunRelay::Deliver);
  SetRunning(true);
  deliveryTimer_->start();
  run_->thread->start();
}

void frmMain::StopRun() {
  if (!run_ || run_->undo || stopRequested_) return;  // each file of 元に戻す is put back in one step
  stopRequested_ = true;
  lblWarm_->setText(kStopping);
}

void frmMain::FinishRun() {
  if (!run_) return;
  run_->thread->wait();
  deliveryTimer_->stop();
  run_->relay->Deliver();  // the last of its calls
  engineMessages_.gathering = nullptr;
  std::unique_ptr<Run> run = std::move(run_);
  run->relay->deleteLater();
  run->thread->deleteLater();
  SetRunning(false);
  if (run->undo) {
    FinishUndo(*run);
    emit RunFinished();
    if (closeAfterRun_) close();
    return;
  }

  // The run Ctrl+Z takes back: one that converted files whose backups it
  // kept and recorded them (a run that converted nothing leaves the one
  // before it to take back).
  bool restorable = false;
  for (const FileOutcome& file : run->summary.files) {
    if (file.status == FileStatus::Converted && file.backupKept) restorable = true;
  }
  if (run->summary.converted > 0) undoRun_ = restorable ? run->summary.run : std::string();
  ShowUndoable();

  // The run's thread kept only the converted files' records.
  if (results_) results_->ShowRecords(nullptr, recordDigits_, recordChain_);  // before the records it shows go
  records_ = std::move(run->records);
  recordsRun_ = run->summary.run;
  recordDigits_ = run->request.digits;
  recordChain_ = run->request.chain;
  takenBack_.clear();
  if (results_) results_->ShowRecords(records_.get(), recordDigits_, recordChain_);
  mnResults_->setEnabled(!records_->Empty());
  bool attention = false;
  for (const FileOutcome& file : run->summary.files) {
    const RecordCounts& c = file.counts;
    if (file.status == FileStatus::Converted && (c.fallback > 0 || c.failed > 0 || c.unchanged > 0)) attention = true;
  }
  if (attention && !closeAfterRun_) ShowResults();
  if (!closeAfterRun_) ShowEndOfRun(*run);
  emit RunFinished();
  if (closeAfterRun_) close();
}

// One box for everything the run has to say at its end: what the grid did
// not convert, and the engine's messages gathered during the run.
void frmMain::ShowEndOfRun(const Run& run) {
  const std::string endOfRun = run.relay->EndOfRun();
  const std::string gathered = run.messages.Text();
  if (endOfRun.empty() && gathered.empty()) return;
  std::string text = endOfRun;
  if (!text.empty() && !gathered.empty()) text += "\n\n";
  text += gathered;
  const QString caption = endOfRun.empty() ? FromUtf8(run.messages.Caption()) : ProgramTitle();
  const MessageIcon icon = gathered.empty() ? MessageIcon::None : run.messages.Icon();
  if (records_ && !records_->Empty()) {
    if (dialogs_.RunEnded(this, caption, FromUtf8(text), icon)) ShowResults();
  } else {
    dialogs_.Message(this, caption, FromUtf8(text), icon);
  }
}

void frmMain::SetRunning(bool running) {
  for (QWidget* control : std::initializer_list<QWidget*>{cmdSelFile_[0], cmdSelFile_[1], cmdSelFile_[2], cmbZKEI_,
                                                          cmbKeta_, optHoukou_[0], optHoukou_[1], optRename_[0],
                                                          optRename_[1], optTaisyou_[0], optTaisyou_[1], cmdOK_}) {
    control->setEnabled(!running);
  }
  lblCorrection_->setEnabled(!running);
  for (QAction* action : {mnSelFile_, mnSelFolder_, mnCorrection_}) action->setEnabled(!running);
  if (running) mnResults_->setEnabled(false);
  if (running) mnUNDO_->setEnabled(false);
  cmdStop_->setEnabled(running && !(run_ && run_->undo));
}

void frmMain::ShowUndoable() { mnUNDO_->setEnabled(!run_ && ledger_ && !undoRun_.empty()); }

GuardAnswer frmMain::AskAboutConverted(const std::vector<GuardedFile>& files) {
  const Target target = run_ ? run_->request.target : Target::OneFile;
  return dialogs_.AskConverted(this, ProgramTitle(), ConvertedQuestionText(files, target));
}

// Each file is looked at first (does it still hold the recorded output, is
// its backup there and unchanged), so that the confirmation says how many
// files will come back and which will not, and why; then each is put back
// by a safe save, checked again as it is written.
void frmMain::UndoLastRun() {
  if (run_ || !ledger_ || undoRun_.empty()) return;
  const LedgerContents contents = ledger_->Read();
  if (contents.error) {
    dialogs_.Message(this, ProgramTitle(),
                     kUndoLedgerUnreadable.arg(NativePath(ledger_->File()), FromUtf8(ErrorText(contents.error))),
                     MessageIcon::None);
    return;
  }
  FileOperations files;
  std::vector<LedgerEntry> restorable;
  QStringList names;
  QStringList refused;   // the files that will not come back, and why
  QStringList notAsked;  // and the files put back since, and when: in the order of the run
  std::vector<std::filesystem::path> backSince;
  for (const LedgerEntry& entry : RunEntries(contents, undoRun_)) {
    const RestoreOutcome check = CheckRestore(entry, files);
    if (check.status == RestoreStatus::Restored) {
      restorable.push_back(entry);
      names << NativePath(entry.file);
    } else if (const LedgerEntry* restore = RestoredSince(contents, entry)) {
      // Put back already (by tenkova-cli restore, or by a Ctrl+Z that left
      // other files to try again): said as such, neither refused nor counted.
      backSince.push_back(entry.file);
      notAsked << FromUtf8(CheckRestore(*restore, files).message);
    } else {
      refused << FromUtf8(check.message);
      notAsked << refused.back();
    }
  }
  if (restorable.empty()) {
    if (recordsRun_ == undoRun_) TakeBackRecords(backSince);
    undoRun_.clear();
    ShowUndoable();
    QString text = kUndoNothing;
    if (!notAsked.isEmpty()) text += QStringLiteral("\n\n") + FirstLines(notAsked);
    dialogs_.Message(this, ProgramTitle(), text, MessageIcon::None);
    return;
  }
  QString question = kUndoQuestion.arg(restorable.size()) + QStringLiteral("\n\n") + FirstLines(names);
  if (!notAsked.isEmpty()) {
    question += QStringLiteral("\n\n") + kUndoNotRestored + QLatin1Char('\n') + FirstLines(notAsked);
  }
  if (!dialogs_.Confirm(this, ProgramTitle(), question)) return;

  // On the run's thread, with the choices locked as for a conversion: each
  // file's backup is read and written once, a fraction of a second for a
  // file of a million records.
  run_ = std::make_unique<Run>(ConversionRequest{});
  run_->undo = std::make_unique<Run::Undo>();
  Run::Undo& undo = *run_->undo;
  undo.entries = std::move(restorable);
  undo.names = names;
  undo.refused = refused.size();
  undo.backSince = std::move(backSince);
  lblWarm_->setText(kUndoing);
  Run* run = run_.get();
  StartThread([this, run] {
    RunDisplay& display = *run->relay;
    Run::Undo& work = *run->undo;
    const auto count = static_cast<std::int32_t>(work.entries.size());
    display.SetBusy(true);
    if (count > 1) {
      display.SetFileProgress(0, count + 1, 0);
      display.ShowFileProgress(true);
    }
    for (const LedgerEntry& entry : work.entries) {
      work.outcomes.push_back(RestoreConversion(entry, ledger_.get(), run->locks, run->files));
      if (count > 1) display.SetFileProgress(0, count + 1, static_cast<std::int32_t>(work.outcomes.size()));
    }
    display.ShowFileProgress(false);
    display.SetBusy(false);
  });
}

// What 元に戻す did: the status, the results without the files put back,
// and the entry left enabled while a file may still come back.
void frmMain::FinishUndo(const Run& run) {
  const Run::Undo& undo = *run.undo;
  std::vector<std::filesystem::path> restored = undo.backSince;
  QStringList failed;
  bool tryAgain = false;  // a file may still come back: another run held its folder, or the write failed
  for (const RestoreOutcome& outcome : undo.outcomes) {
    if (outcome.status == RestoreStatus::Restored) {
      restored.push_back(outcome.entry.file);
    } else {
      failed << FromUtf8(outcome.message);
      if (outcome.status == RestoreStatus::Busy || outcome.status == RestoreStatus::Failed) tryAgain = true;
    }
  }
  if (recordsRun_ == undoRun_) TakeBackRecords(restored);
  if (!tryAgain) undoRun_.clear();
  ShowUndoable();
  const qsizetype restoredNow = static_cast<qsizetype>(undo.outcomes.size()) - failed.size();
  const qsizetype notRestored = undo.refused + failed.size();
  QString status =
      restoredNow == 1 && notRestored == 0 ? undo.names.front() + kUndoRestoredOne : kUndoRestored.arg(restoredNow);
  if (notRestored > 0) status += kUndoNotAll.arg(notRestored);
  lblWarm_->setText(status);
  if (!failed.isEmpty() && !closeAfterRun_) {
    dialogs_.Message(this, ProgramTitle(), FirstLines(failed), MessageIcon::None);
  }
}

// The records of the files put back describe values no file holds any
// more: they leave the results, which say which files went. With nothing
// left there are no results to show.
void frmMain::TakeBackRecords(const std::vector<std::filesystem::path>& restored) {
  if (!records_ || restored.empty()) return;
  // The ledger names each file by its absolute path; the records as the run named it.
  const auto putBack = [&restored](const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error).lexically_normal();
    return std::find(restored.begin(), restored.end(), error ? file : absolute) != restored.end();
  };
  if (results_) results_->ShowRecords(nullptr, recordDigits_, recordChain_);  // before the records it shows change
  for (const std::filesystem::path& file : records_->Files()) {
    if (putBack(file)) takenBack_ << NativePath(file);
  }
  records_->KeepFiles([&putBack](const std::filesystem::path& file) { return !putBack(file); });
  if (records_->Empty()) {
    records_.reset();
    recordsRun_.clear();
    takenBack_.clear();
    mnResults_->setEnabled(false);
    if (results_) results_->close();
    return;
  }
  if (results_) results_->ShowRecords(records_.get(), recordDigits_, recordChain_, takenBack_);
}

void frmMain::ShowResults() {
  if (!records_) return;
  if (!results_) {
    results_ = new frmResults(dialogs_, this);
    results_->ShowRecords(records_.get(), recordDigits_, recordChain_, takenBack_);
  }
  results_->show();
  results_->raise();
  results_->activateWindow();
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (run_) {
    // The file being converted must come back as it was: stop, and close
    // once the run has stopped.
    StopRun();
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  if (results_) results_->close();
  if (manual_) manual_->close();
  event->accept();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!run_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  if (run_ || !event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  DropUrls(event->mimeData()->urls());
}

void frmMain::DropUrls(const QList<QUrl>& urls) {
  if (run_) return;
  const DroppedPaths dropped = ClassifyDrop(urls);
  if (!dropped.refusal.isEmpty()) {
    dialogs_.Message(this, ProgramTitle(), dropped.refusal, MessageIcon::None);
    return;
  }
  if (!dropped.parameterFile.isEmpty()) lblFileName_[0]->SetPath(dropped.parameterFile);
  if (!dropped.simaFile.isEmpty()) {
    lblFileName_[1]->SetPath(dropped.simaFile);
    optTaisyou_[0]->setChecked(true);
  }
  if (!dropped.folder.isEmpty()) {
    lblFileName_[2]->SetPath(dropped.folder);
    optTaisyou_[1]->setChecked(true);
  }
}

// The paths a chooser may open at: its own first, then the others, the
// SIMA file and folder before the parameter file.
QStringList frmMain::StartCandidates(int index) const {
  static constexpr int kOrder[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
  QStringList candidates;
  for (int i : kOrder[index]) candidates << lblFileName_[i]->text();
  return candidates;
}

void frmMain::SelectFile(int index) {
  if (run_) return;
  QString result;
  if (index == 0 || index == 1) {
    FileChoice choice;
    const QString current = lblFileName_[index]->text();
    if (!current.isEmpty() && FileExistAt(current)) choice.presetFile = current;
    choice.startFolder = StartFolder(StartCandidates(index));
    choice.title = index == 0 ? kParameterTitle : kSimaTitle;
    choice.filter = index == 0 ? kParameterFilter : kSimaFilter;
    const std::optional<QString> chosen = dialogs_.OpenFile(this, choice);
    if (!chosen) return;
    result = *chosen;
    if (index == 1) optTaisyou_[0]->setChecked(true);
  } else {
    const std::optional<QString> chosen =
        FileSelect::BrowseFolder(StartFolder(StartCandidates(2)), dialogs_, this);
    if (!chosen) return;  // cancelled: nothing changes
    result = *chosen;
    optTaisyou_[1]->setChecked(true);
  }
  lblFileName_[index]->SetPath(result);
}

void frmMain::ShowAbout() {
  frmSplash about(this);
  about.exec();
}

// The manual in a window of the program itself, whether or not a browser
// could be started: the user is never left without it.
void frmMain::OpenManual() {
  const QUrl url = ManualUrl();
  if (!QFileInfo::exists(url.toLocalFile())) {
    dialogs_.Message(this, ProgramTitle(), kNoManual + QDir::toNativeSeparators(url.toLocalFile()), MessageIcon::None);
    return;
  }
  if (!manual_) manual_ = new ManualWindow(url, dialogs_, this);
  manual_->show();
  manual_->raise();
  manual_->activateWindow();
}

void frmMain::SetStatus(std::string_view text) { lblWarm_->setText(FromUtf8(text)); }

void frmMain::SetBusy(bool on) {
  // The pointer that says "working, but you may go on": the window stays
  // responsive while a run lasts.
  if (on) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

void frmMain::Repaint() { repaint(); }

void frmMain::SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  pbrAllStatus_->setRange(minimum, maximum);
  pbrAllStatus_->setValue(value);
  pbrAllStatus_->setFormat(FileProgressText(minimum, maximum, value));
}

void frmMain::ShowFileProgress(bool visible) { pbrAllStatus_->setVisible(visible); }

void frmMain::SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  pbrSubStatus_->setRange(minimum, maximum);
  pbrSubStatus_->setValue(value);
  pbrSubStatus_->setFormat(LineProgressText(minimum, maximum, value));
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
