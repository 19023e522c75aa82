#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tenkova {

QTranslator* InstallQtTranslation(QCoreApplication& application) {
  const QString name = QStringLiteral("qtbase_ja");
  QStringList folders = {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
#ifndef _WIN32
  // Windows: only the program's own folder (Qt's folder would be derived
  // from where its DLLs are, the parent of the program's folder).
  folders.append(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
#endif
  auto* translator = new QTranslator(&application);
  for (const QString& folder : folders) {
    if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) return translator;
  }
  delete translator;
  return nullptr;
}

}  // namespace tenkova
