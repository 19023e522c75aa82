// The window's start on Windows: after it, Qt looks for plugins in the
// program's folder only, whatever QT_PLUGIN_PATH says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <cstdio>

#include "app/WindowsStart.h"

namespace tenkova {
namespace {

TEST(WindowsStart, QtLooksForPluginsInTheProgramsFolderOnly) {
  qputenv("QT_PLUGIN_PATH", QDir::tempPath().toLocal8Bit());
  std::printf("before: %s plugins=%s prefix=%s reloc=%d\n", QCoreApplication::libraryPaths().join(";").toStdString().c_str(), QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString().c_str(), QLibraryInfo::path(QLibraryInfo::PrefixPath).toStdString().c_str(), 0);
  PrepareWindowsStart();
  const QStringList paths = QCoreApplication::libraryPaths();
  ASSERT_EQ(paths.size(), 1) << paths.join(QStringLiteral(";")).toStdString();
  EXPECT_EQ(QDir(paths.front()), QDir(QCoreApplication::applicationDirPath()));
  qunsetenv("QT_PLUGIN_PATH");
}

}  // namespace
}  // namespace tenkova
