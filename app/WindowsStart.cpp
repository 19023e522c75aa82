#include "app/WindowsStart.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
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

// Japanese UI fonts, in the order of preference: those of Windows (Yu Gothic
// UI since Windows 10, Meiryo UI since Vista, MS UI Gothic before), then the
// common free ones (which wine finds through fontconfig).
const char* const kJapaneseUiFonts[] = {
    "Yu Gothic UI", "Meiryo UI", "MS UI Gothic", "Yu Gothic", "Meiryo", "MS PGothic",
    "Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "IPAGothic",
};
constexpr double kSmallestPointSize = 9.0;  // the size the window's layout was drawn for

// The fonts some controls ask for by their Japanese names, and their English
// names; where a system has neither, the window's font stands in (Qt's own
// fallback for a missing family can be a font that draws no text at all).
struct NamedFont {
  const char* japanese;
  const char* english;
};
const NamedFont kNamedFonts[] = {
    {"ＭＳ ゴシック", "MS Gothic"},
    {"ＭＳ Ｐゴシック", "MS PGothic"},
};

}  // namespace

void PrepareWindowsStart() {
  RestrictDllSearch();
  const QString folder = ProgramFolder();
  // Set before the QApplication exists, these are the only plugin folders
  // Qt uses: the platform plugin and the style are loaded from here.
  if (!folder.isEmpty()) QCoreApplication::setLibraryPaths({folder});
  // The one variable that would still name a folder of its own for the
  // platform plugin.
  qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
}

void UseJapaneseWindowsFont() {
  const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
  for (const char* name : kJapaneseUiFonts) {
    const QString family = QString::fromUtf8(name);
    if (!families.contains(family, Qt::CaseInsensitive)) continue;
    QFont font = QApplication::font();
    font.setFamilies({family});
    font.setPointSizeF(std::max(font.pointSizeF(), kSmallestPointSize));
    QApplication::setFont(font);
    for (const NamedFont& named : kNamedFonts) {
      QFont::insertSubstitutions(QString::fromUtf8(named.japanese), {QString::fromUtf8(named.english), family});
    }
    return;
  }
}

}  // namespace tenkova
