#pragma once
// Qt's own texts in Japanese (the file dialogs' "Look in", "Open", "Cancel",
// the standard buttons), whatever the system's language, so that the whole
// window speaks like its captions.
//
// The translation (qtbase_ja.qm from Debian's qt6-translations-l10n) ships
// with the program: beside it (build folder, Windows) or in
// ../share/tenkova (installed). It is looked for relative to the program
// file only, never in the current folder.

#include <memory>

#include <QString>

class QCoreApplication;
class QTranslator;

namespace tenkova {

inline constexpr const char* kQtTranslationName = "qtbase_ja";

// The folders where the translation is looked for, in order.
QStringList QtTranslationFolders();

// Loads the translation and installs it in the application; null when it
// was not found (Qt's texts then stay English). The translator must live as
// long as it is installed.
std::unique_ptr<QTranslator> InstallQtTranslation(QCoreApplication& application);

}  // namespace tenkova
