/*
 * Finds Qt's own translation in folders derived from the program's location and installs the first
 * one that loads.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace tenkova {

QStringList QtTranslationFolders() {
  // Qt knows this path only once the application object exists, so that must be created first.
  const QDir program(QCoreApplication::applicationDirPath());
#ifdef _WIN32
  return {QDir::cleanPath(program.absoluteFilePath(QStringLiteral("translations")))};
#else
  return {program.absolutePath(), QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/tenkova")))};
#endif
}

// Ownership goes to the caller: destroying a QTranslator also takes it out of the application, so
// dropping the result at once would undo the installation.
std::unique_ptr<QTranslator> InstallQtTranslation(QCoreApplication& application) {
  auto translator = std::make_unique<QTranslator>();
  for (const QString& folder : QtTranslationFolders()) {
    // An absolute folder and the full suffix: QTranslator looks nowhere else.
    if (translator->load(QString::fromLatin1(kQtTranslationName), folder, QString(), QStringLiteral(".qm")) &&
        application.installTranslator(translator.get())) {
      return translator;
    }
  }
  return nullptr;
}

}  // namespace tenkova
