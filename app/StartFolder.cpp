/*
 * Picks a chooser's opening folder by testing the candidates in order, then the documents folder,
 * then home.
 */
#include "app/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tenkova {

QString StartFolder(const QStringList& candidates) {
  for (const QString& path : candidates) {
    if (path.isEmpty()) continue;
    const QFileInfo info(path);
    if (info.isDir()) return QDir::toNativeSeparators(info.absoluteFilePath());
    // The file itself need not exist: a missing "/data/a.sim" still gives "/data" if that folder
    // is there.
    const QFileInfo folder(info.absolutePath());
    if (folder.isDir()) return QDir::toNativeSeparators(folder.absoluteFilePath());
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return QDir::toNativeSeparators(documents);
  return QDir::toNativeSeparators(QDir::homePath());
}

}  // namespace tenkova
