#pragma once
// What a drop onto the main window chooses: a SIMA file or a folder becomes
// the target, a parameter file the parameter file. Anything else refuses
// the whole drop, so that nothing already chosen changes.

#include <QList>
#include <QString>
#include <QUrl>

namespace tenkova {

struct DroppedPaths {
  QString parameterFile;  // a .par file, or empty
  QString simaFile;       // a .sim file, or empty
  QString folder;         // a folder, or empty (never together with simaFile)
  QString refusal;        // the message when the drop is refused; empty when taken
};

// At most one target (a .sim file or a folder) and one .par file, each an
// existing local file or folder; the extension's letter case is ignored.
DroppedPaths ClassifyDrop(const QList<QUrl>& urls);

}  // namespace tenkova
