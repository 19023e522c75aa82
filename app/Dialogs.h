#pragma once
// The window's seam to everything that waits for the user or leaves the
// program: message boxes, the file and folder dialogs and the browser.
// The running program uses QtDialogs; tests answer these themselves.

#include <optional>

#include <QString>

#include "common/MessageSink.h"

class QUrl;
class QWidget;

namespace tenkova {

// A file-open dialog: only an existing file can be chosen.
struct FileChoice {
  QString title;
  QString filter;      // Qt filter text, e.g. "ｼｰﾏﾌｧｲﾙ (*.sim)"
  QString presetFile;  // the dialog opens on this file; empty for none
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal message box with an OK button.
  virtual void Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) = 0;
  // A modal box with OK and Cancel, no icon; true when OK was chosen.
  virtual bool Confirm(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The chosen file's full path, or nullopt when cancelled.
  virtual std::optional<QString> OpenFile(QWidget* owner, const FileChoice& choice) = 0;
  // The chosen folder's path (empty when the chosen item has no file-system
  // path), or nullopt when cancelled. start is shown selected.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title, const QString& start) = 0;
  // Opens the address in the user's browser; the result is not looked at.
  virtual void OpenUrl(const QUrl& url) = 0;
};

}  // namespace tenkova
