#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog's labels,
// the context menu of a text field) in Japanese, like the window's captions.

class QCoreApplication;
class QTranslator;

namespace tenkova {

// Loads Qt's Japanese translation, qtbase_ja.qm, and installs it in the
// application, whatever the system's language: the window speaks only
// Japanese. It is looked for in the translations folder beside the program
// (where the Windows installer puts it), then, except on Windows, in Qt's
// own translations folder (on Linux, Debian's qt6-translations-l10n).
// Without it Qt's texts stay English. Gives back the installed translator (owned by the
// application), or null when none was found.
QTranslator* InstallQtTranslation(QCoreApplication& application);

}  // namespace tenkova
