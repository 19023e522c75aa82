/*
 * Looks for the manual in two places relative to the program's own folder, so the current
 * directory does not matter.
 */
#include "app/ManualLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tenkova {

QUrl ManualUrl() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString name = QString::fromLatin1(kManualFileName);
  const QString besideProgram = programFolder.filePath(name);
  const QString installed = programFolder.filePath(QStringLiteral("../share/tenkova/") + name);
  for (const QString& candidate : {besideProgram, installed}) {
    if (QFileInfo::exists(candidate)) return QUrl::fromLocalFile(QFileInfo(candidate).absoluteFilePath());
  }
  // Reached when neither file exists; the caller still gets a URL, but of a missing file.
  return QUrl::fromLocalFile(besideProgram);
}

}  // namespace tenkova
