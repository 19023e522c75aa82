#pragma once
// The small dialog that lists the correction grid files applied after the
// TKY2JGD step, in order (JGD2000 -> JGD2011 by an earthquake's file, then
// heights, ...): add one (the file chooser, as for the parameter file; a
// file that is no correction grid is refused with the loader's message),
// remove one, move one up or down. The header lines of the selected file
// are shown below the list, so the user sees which event's file it is.

#include <QDialog>
#include <QStringList>

#include "app/Dialogs.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tenkova {

class CorrectionGridsDialog : public QDialog {
  Q_OBJECT
 public:
  // dialogs: the window's seam for the file chooser and messages.
  CorrectionGridsDialog(const QStringList& paths, Dialogs& dialogs, QWidget* parent = nullptr);

  QStringList Paths() const;

  // The buttons' actions (the tests call them as the buttons do).
  void AddFile();
  void RemoveSelected();
  void MoveSelected(int step);  // -1 up, +1 down

 private:
  void ShowHeader();
  void UpdateButtons();

  Dialogs& dialogs_;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* header_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
};

// The header lines of a correction grid file for display (UTF-8 as a
// QString), or the loader's refusal with ok false.
struct CorrectionFileCheck {
  bool ok = false;
  QString text;  // the header, or the refusal
};
CorrectionFileCheck CheckCorrectionFile(const QString& path);

}  // namespace tenkova
