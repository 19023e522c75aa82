/*
 * Sorts the dropped items one by one into target and parameter file, and gives up at the first
 * that does not fit.
 */
#include "app/DroppedPaths.h"

#include <QDir>
#include <QFileInfo>

namespace tenkova {

namespace {

const QString kRefused = QStringLiteral(
    "ﾄﾞﾛｯﾌﾟできるのは SIMA ﾌｧｲﾙ (.sim) かﾌｫﾙﾀﾞを 1 つと、ﾊﾟﾗﾒｰﾀﾌｧｲﾙ (.par) を 1 つまでです。"
    "何も変更していません");

// Starts from a fresh DroppedPaths, so paths accepted before the refused item are not passed on.
DroppedPaths Refuse(const QString& name) {
  DroppedPaths refused;
  refused.refusal = kRefused;
  if (!name.isEmpty()) refused.refusal += QStringLiteral(": ") + name;
  return refused;
}

}  // namespace

DroppedPaths ClassifyDrop(const QList<QUrl>& urls) {
  DroppedPaths paths;
  if (urls.isEmpty()) return Refuse(QString());
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) return Refuse(url.toString());
    const QFileInfo info(url.toLocalFile());
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString suffix = info.suffix().toLower();
    const bool target = info.isDir() || (info.isFile() && suffix == QStringLiteral("sim"));
    // A second target fails this test and, being no .par file, ends in the refusal: a.sim, b.par,
    // c.sim is refused naming c.sim. A folder called x.sim counts as a folder.
    if (target && paths.simaFile.isEmpty() && paths.folder.isEmpty()) {
      (info.isDir() ? paths.folder : paths.simaFile) = path;
    } else if (info.isFile() && suffix == QStringLiteral("par") && paths.parameterFile.isEmpty()) {
      paths.parameterFile = path;
    } else {
      return Refuse(path);
    }
  }
  return paths;
}

}  // namespace tenkova
