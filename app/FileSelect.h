#pragma once
// FileSelect (ファイル選択): the folder browser of the window.

#include <QString>

#include "app/Dialogs.h"

class QWidget;

namespace tenkova::FileSelect {

inline const QString kBrowseTitle = QStringLiteral("フォルダを選択して下さい。");

// Shows the folder browser, owned by owner, with start selected. An empty
// start is first replaced (in the caller's variable) by the program's own
// folder. Gives back the chosen folder, start when the user cancels, or the
// empty text when the chosen item has no file-system path or the browser
// failed (then a stop box shows the error's number and description).
QString BrowseFolder(QString& start, Dialogs& dialogs, QWidget* owner);

}  // namespace tenkova::FileSelect
