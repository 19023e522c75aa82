#pragma once
// The window's seam to everything that waits for the user or leaves the
// program: message boxes, the file and folder dialogs and the browser.
// The running program uses QtDialogs; tests answer these themselves.

#include <optional>

#include <QString>

#include "batch/ConversionGuard.h"
#include "common/MessageSink.h"

class QUrl;
class QWidget;

namespace tenkova {

// The caption of the button that opens the results of a run.
inline const QString kShowResultsCaption = QStringLiteral("結果を表示");

// The buttons of the question about files converted before (the first is
// the default).
inline const QString kSkipConvertedCaption = QStringLiteral("変換済みを飛ばす");
inline const QString kConvertAgainCaption = QStringLiteral("もう一度変換する");
inline const QString kCancelRunCaption = QStringLiteral("変換を取りやめる");

// A file dialog: for opening, only an existing file can be chosen.
struct FileChoice {
  QString title;
  QString filter;       // Qt filter text, e.g. "ｼｰﾏﾌｧｲﾙ (*.sim)"
  QString presetFile;   // the dialog opens on this file; empty for none
  QString startFolder;  // where it opens without a preset file
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal message box with an OK button.
  virtual void Message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) = 0;
  // A modal box with OK and Cancel, no icon; true when OK was chosen.
  virtual bool Confirm(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The end of a run: the message with OK and a button that opens the
  // results; true when that button was chosen.
  virtual bool RunEnded(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) = 0;
  // The question before a run converts files that already hold an earlier
  // run's output (ConvertedQuestion.h), with the three buttons above:
  // skip those files (the default, Enter), convert them again, or cancel the
  // run (Esc).
  virtual GuardAnswer AskConverted(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The chosen file's full path, or nullopt when cancelled.
  virtual std::optional<QString> OpenFile(QWidget* owner, const FileChoice& choice) = 0;
  // A file to write: the chosen path (an existing file only after the user
  // agreed to replace it), or nullopt when cancelled.
  virtual std::optional<QString> SaveFile(QWidget* owner, const FileChoice& choice) = 0;
  // The chosen folder's path (empty when the chosen item has no file-system
  // path), or nullopt when cancelled. start is shown selected.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title, const QString& start) = 0;
  // Opens the address in the user's browser; false when no browser could
  // be started.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

}  // namespace tenkova
