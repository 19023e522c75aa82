// The window's start on Windows: after it, Qt looks for plugins in the
// program's folder only, whatever QT_PLUGIN_PATH says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/WindowsStart.h"

namespace tenkova {
namespace {

TEST(WindowsStart, QtLooksForPluginsInTheProgramsFolderOnly) {
  qputenv("QT_PLUGIN_PATH", QDir::tempPath().toLocal8Bit());
  PrepareWindowsStart();
  const QStringList paths = QCoreApplication::libraryPaths();
  ASSERT_EQ(paths.size(), 1) << paths.join(QStringLiteral(";")).toStdString();
  EXPECT_EQ(QDir(paths.front()), QDir(QCoreApplication::applicationDirPath()));
  qunsetenv("QT_PLUGIN_PATH");
}

}  // namespace
}  // namespace tenkova
