#pragma once
// FileSelect (ファイル選択): the folder browser of the window.

#include <optional>

#include <QString>

#include "app/Dialogs.h"

class QWidget;

namespace tenkova::FileSelect {

inline const QString kBrowseTitle = QStringLiteral("フォルダを選択して下さい。");

// Shows the folder browser, owned by owner, with start selected. Gives back
// the chosen folder, nullopt when the user cancels (nothing is to change
// then), or the empty text when the chosen item has no file-system path or
// the browser failed (then a stop box shows the error's number and
// description).
std::optional<QString> BrowseFolder(const QString& start, Dialogs& dialogs, QWidget* owner);

}  // namespace tenkova::FileSelect
