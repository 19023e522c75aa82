#include "app/WindowsStart.h"

#include <windows.h>

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "common/DllSearch.h"

namespace tenkova {

namespace {

// The folder of the program file, from the system: QCoreApplication cannot
// tell it before it exists, and it must not be derived from argv[0] or the
// current folder.
QString ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return QFileInfo(QDir::fromNativeSeparators(QString::fromStdWString(path))).absolutePath();
}

}  // namespace

void PrepareWindowsStart() {
  RestrictDllSearch();
  const QString folder = ProgramFolder();
  // Set before the QApplication exists, these are the only plugin folders
  // Qt uses: the platform plugin and the style are loaded from here.
  if (!folder.isEmpty()) QCoreApplication::setLibraryPaths({folder});
}

}  // namespace tenkova
