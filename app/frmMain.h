#pragma once
// frmMain ("form main"): the main window: every choice of a run, the run and
// stop buttons, the status line, the two progress bars and the menus. It
// gathers the controls into a run request, has it checked, loads the
// parameter file and the correction grids of its list into the engine,
// stores the remembered settings and the list, and starts the conversion on
// a thread of its own. The run reports through a RunRelay, which hands its
// calls to this window's thread; the window stays responsive meanwhile, with
// the choices locked until the run is over. At the end it shows, in one box,
// what the grid did not convert and the engine's messages gathered during
// the run, and keeps every record for the results window.
//
// Every run goes through the ledger of conversions: a file that already
// holds an earlier run's output from the same datum is not converted again
// without the user's answer (asked once per run), and 編集 → 元に戻す
// (Ctrl+Z) puts back the files of the last run.

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QStringList>

#include "app/Dialogs.h"
#include "app/SettingsStore.h"
#include "batch/BackgroundRelease.h"
#include "batch/ConversionGuard.h"
#include "batch/GatheredMessages.h"
#include "batch/Ledger.h"
#include "batch/RequestCheck.h"
#include "batch/RunConversion.h"
#include "batch/RunDisplay.h"
#include "batch/RunRecords.h"
#include "datum/CalcMain.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;
class QTimer;

namespace tenkova {

class ManualWindow;
class PathLabel;
class RunRelay;
class frmResults;

class frmMain : public QMainWindow, public RunDisplay, public RequestPrompt, public ConversionGuard {
  Q_OBJECT
 public:
  // settings and dialogs must outlive the window. ledgerFolder: where the
  // ledger of conversions is kept (UserLedgerFolder() for the program);
  // none: the runs go without it, and say so.
  frmMain(SettingsStore& settings, Dialogs& dialogs, std::optional<std::filesystem::path> ledgerFolder,
          QWidget* parent = nullptr);
  ~frmMain() override;

  // RunDisplay on the window's controls (ShowMessage also serves the
  // request check). A run calls them through its RunRelay.
  void SetStatus(std::string_view text) override;
  void SetBusy(bool on) override;
  void Repaint() override;
  void SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowFileProgress(bool visible) override;
  void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowLineProgress(bool visible) override;
  void ShowMessage(std::string_view text) override;
  void ClearTarget(Target target) override;

  // RequestPrompt
  bool Confirm(std::string_view text) override;

  // ConversionGuard: the question about files converted before, asked on
  // the window's thread (the run's relay brings it here).
  GuardAnswer AskAboutConverted(const std::vector<GuardedFile>& files) override;

  // The Click of cmdSelFile with the button's index (0 parameter file,
  // 1 SIMA file, 2 folder).
  void SelectFile(int index);
  // The Click of cmdOK: check, load (parameter file, correction grids),
  // store, start the run.
  void RunRequest();
  // The Click of cmdStop (and Esc): the run stops at its next look, leaving
  // the file it is converting as it was.
  void StopRun();
  // A conversion, or 元に戻す putting files back, on the run's thread.
  bool IsRunning() const { return run_ != nullptr; }
  // The records of the last run, in the results window.
  void ShowResults();
  frmResults* Results() const { return results_; }
  void ShowAbout();
  void OpenManual();
  // The menu entry mnCorrection: the dialog of the correction grids; the
  // list, when accepted, is shown in lblCorrection and used by the next
  // runs; it is remembered once a run has loaded it.
  void EditCorrectionGrids();
  const QStringList& CorrectionGrids() const { return correctionGrids_; }
  // The menu entry mnUNDO (Ctrl+Z): puts back the former contents of the
  // files the last run converted, after one confirmation, from the backups
  // the ledger names; a file changed since its conversion, or whose backup
  // is gone or changed, is left as it is and named; one put back since
  // (tenkova-cli restore) is said to be back. The entry stays enabled while
  // a file could not come back for a reason that may pass (another run held
  // its folder, the write failed): Ctrl+Z again tries those files. The
  // records of the files put back leave the results; with none left the
  // results window closes and mnResults is disabled.
  void UndoLastRun();
  // Paths dropped onto the window.
  void DropUrls(const QList<QUrl>& urls);

 signals:
  // A run is over and everything it had to show has been shown.
  void RunFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The engine's messages: gathered while a run lasts, else shown at once.
  class EngineMessages final : public MessageSink {
   public:
    explicit EngineMessages(frmMain& window) : window_(window) {}
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;
    MessageSink* gathering = nullptr;  // set only while no run's thread uses the engine

   private:
    frmMain& window_;
  };

  // Everything of the run in progress; created before its thread starts and
  // read once the thread is over.
  struct Run;

  void BuildControls();
  void BuildMenus();
  void RestoreSettings();
  void ShowCorrectionGrids();
  int ZonePosition() const;
  RequestInput GatherRequest() const;
  QStringList StartCandidates(int index) const;
  void StartRun(const ConversionRequest& request);
  void StartThread(std::function<void()> work);
  void FinishRun();
  void FinishUndo(const Run& run);
  void ShowEndOfRun(const Run& run);
  void SetRunning(bool running);
  void ShowUndoable();
  void TakeBackRecords(const std::vector<std::filesystem::path>& restored);

  SettingsStore& settings_;
  Dialogs& dialogs_;
  EngineMessages engineMessages_;
  CalcMain engine_;
  std::unique_ptr<Ledger> ledger_;  // null without a ledger folder
  std::string undoRun_;             // the run Ctrl+Z takes back; empty when there is none

  // The former contents of the file a one-file run replaced, freed on a
  // thread of its own while the window goes on; the next run and the
  // window's end wait for it (declared before run_: it outlives the runs
  // that use it).
  BackgroundRelease released_;
  std::unique_ptr<Run> run_;
  std::atomic<bool> stopRequested_{false};
  bool closeAfterRun_ = false;
  QTimer* deliveryTimer_ = nullptr;
  std::unique_ptr<RunRecords> records_;  // of the last run
  std::string recordsRun_;               // its run (RunSummary::run)
  int recordDigits_ = 4;                 // its decimals
  ChainDescription recordChain_;         // and its steps
  QStringList takenBack_;                // its files 元に戻す put back, whose records are gone
  frmResults* results_ = nullptr;
  ManualWindow* manual_ = nullptr;

  // The controls keep the names tests and stored expectations find them by
  // (docs/glossary.md): a prefix for the kind, then the subject's word.
  std::array<PathLabel*, 3> lblFileName_{};    // the paths: 0 parameter file, 1 SIMA file, 2 folder
  std::array<QPushButton*, 3> cmdSelFile_{};   // the "参照..." buttons beside them
  std::array<QRadioButton*, 2> optHoukou_{};   // 方向, the direction: 0 Tokyo datum to JGD2000, 1 back
  std::array<QRadioButton*, 2> optRename_{};   // the former contents: 0 kept as .BAK, 1 deleted
  std::array<QRadioButton*, 2> optTaisyou_{};  // 対象, the target: 0 one SIMA file, 1 a folder
  QButtonGroup* taisyouGroup_ = nullptr;
  QComboBox* cmbZKEI_ = nullptr;          // 座標系, the plane rectangular coordinate system (zone)
  QComboBox* cmbKeta_ = nullptr;          // 桁, the number of decimals written
  QLabel* lblWarm_ = nullptr;             // the status line
  QPushButton* cmdOK_ = nullptr;          // "変換実行", the run button
  QPushButton* cmdStop_ = nullptr;        // "中止", the stop button (Esc)
  QLabel* lblCorrection_ = nullptr;
  QStringList correctionGrids_;
  QProgressBar* pbrSubStatus_ = nullptr;  // the lines of the file being rewritten
  QProgressBar* pbrAllStatus_ = nullptr;  // the files of a folder run
  QAction* mnSelFile_ = nullptr;
  QAction* mnSelFolder_ = nullptr;
  QAction* mnResults_ = nullptr;
  QAction* mnCorrection_ = nullptr;
  QAction* mnUNDO_ = nullptr;
};

// The texts of the progress bars: "行 12,345 / 500,000" for the lines of
// the file (its maximum is the line count plus one) and "ﾌｧｲﾙ 3 / 12" for
// the files of a folder (the same).
QString LineProgressText(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
QString FileProgressText(std::int32_t minimum, std::int32_t maximum, std::int32_t value);

}  // namespace tenkova
