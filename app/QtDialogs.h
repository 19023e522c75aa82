/*
 * Declares the implementation of the Dialogs interface that really puts windows on the screen; it
 * keeps no state of its own, so one object can serve any number of calls in turn.
 */
#pragma once
// The real dialogs: QMessageBox, QFileDialog and QDesktopServices.

#include "app/Dialogs.h"

namespace tenkova {

class QtDialogs final : public Dialogs {
 public:
  void Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override;
  bool Confirm(QWidget* owner, const QString& caption, const QString& text) override;
  bool RunEnded(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override;
  GuardAnswer AskConverted(QWidget* owner, const QString& caption, const QString& text) override;
  // In the three pickers nullopt means that the user cancelled; a chosen path comes with the
  // platform's own separators.
  std::optional<QString> OpenFile(QWidget* owner, const FileChoice& choice) override;
  std::optional<QString> SaveFile(QWidget* owner, const FileChoice& choice) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title, const QString& start) override;
  bool OpenUrl(const QUrl& url) override;
};

}  // namespace tenkova
