#pragma once
// frmMain ("form main"): the main window: every choice of a run, the run button, the status line,
// the two progress bars and the menus. It gathers the controls into a run
// request, has it checked, stores the remembered settings, loads the
// parameter file into the engine and runs the conversion, reporting through
// its RunDisplay operations. A run is synchronous inside the run button's
// click: no input is handled while it lasts; the window repaints when the
// run asks it to.

#include <array>

#include <QMainWindow>
#include <QStringList>

#include "app/Dialogs.h"
#include "app/SettingsStore.h"
#include "batch/RequestCheck.h"
#include "batch/RunDisplay.h"
#include "datum/CalcMain.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tenkova {

class PathLabel;

class frmMain : public QMainWindow, public RunDisplay, public RequestPrompt {
  Q_OBJECT
 public:
  // settings and dialogs must outlive the window.
  frmMain(SettingsStore& settings, Dialogs& dialogs, QWidget* parent = nullptr);
  ~frmMain() override;

  // RunDisplay (ShowMessage also serves the request check).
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

  // The Click of cmdSelFile with the button's index (0 parameter file,
  // 1 SIMA file, 2 folder).
  void SelectFile(int index);
  // The Click of cmdOK: check, store, load, run.
  void RunRequest();
  void ShowAbout();
  void OpenManual();
  // The menu entry mnCorrection: the dialog of the correction grids; the
  // list, when accepted, is remembered and shown in lblCorrection.
  void EditCorrectionGrids();
  const QStringList& CorrectionGrids() const { return correctionGrids_; }

 private:
  // The engine's message boxes, shown on this window.
  class EngineMessages final : public MessageSink {
   public:
    explicit EngineMessages(frmMain& window) : window_(window) {}
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

   private:
    frmMain& window_;
  };

  void BuildControls();
  void BuildMenus();
  void RestoreSettings();
  void ShowCorrectionGrids();
  int ZonePosition() const;
  RequestInput GatherRequest() const;

  SettingsStore& settings_;
  Dialogs& dialogs_;
  EngineMessages engineMessages_;
  CalcMain engine_;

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
  QLabel* lblCorrection_ = nullptr;
  QStringList correctionGrids_;
  QProgressBar* pbrSubStatus_ = nullptr;  // the lines of the file being rewritten
  QProgressBar* pbrAllStatus_ = nullptr;  // the files of a folder run
};

}  // namespace tenkova
