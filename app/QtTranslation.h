#pragma once
// Qt's own texts in Japanese (the file dialogs' "Look in", "Open", "Cancel",
// the standard buttons, the context menu of a text field), whatever the
// system's language, so that the whole window speaks like its captions.
//
// The translation (qtbase_ja.qm from Debian's qt6-translations-l10n) ships
// with the program and is looked for relative to the program file only,
// never in the current folder nor in Qt's own folder:
//   Linux:   beside the program (build folder), then ../share/tenkova
//            (installed);
//   Windows: translations\ beside tenkova.exe, as the installer and the zip
//            lay it out (the build folder too).

#include <memory>

#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace tenkova {

inline constexpr const char* kQtTranslationName = "qtbase_ja";

// The folders where the translation is looked for, in order; every one
// absolute.
QStringList QtTranslationFolders();

// Loads the translation and installs it in the application; null when it
// was not found (Qt's texts then stay English). The translator must live as
// long as it is installed.
std::unique_ptr<QTranslator> InstallQtTranslation(QCoreApplication& application);

}  // namespace tenkova
