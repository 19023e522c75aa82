#pragma once
// Where a chooser opens: where the user's data is, never the program's own
// folder.

#include <QString>
#include <QStringList>

namespace tenkova {

// The first of the candidates that names an existing folder, or whose
// file lies in one (a file's folder; a folder itself); else the user's
// documents folder, or the home folder when there is none. Candidates are
// the chooser's own path first, then the other paths of the window; empty
// ones are passed over.
QString StartFolder(const QStringList& candidates);

}  // namespace tenkova
