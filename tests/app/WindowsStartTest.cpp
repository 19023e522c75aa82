// The window's start on Windows: after it, Qt looks for plugins in the
// program's folder only, whatever folders it would have searched before
// (QT_PLUGIN_PATH's among them), and no variable names a folder for the
// platform plugin.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/WindowsStart.h"

namespace tenkova {
namespace {

TEST(WindowsStart, QtLooksForPluginsInTheProgramsFolderOnly) {
  // A folder Qt would search, as one named by QT_PLUGIN_PATH is.
  QCoreApplication::addLibraryPath(QDir::tempPath());
  ASSERT_GT(QCoreApplication::libraryPaths().size(), 1);
  qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QDir::tempPath().toLocal8Bit());
  PrepareWindowsStart();
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"));
  const QStringList paths = QCoreApplication::libraryPaths();
  ASSERT_EQ(paths.size(), 1) << paths.join(QStringLiteral(";")).toStdString();
  EXPECT_EQ(QDir(paths.front()), QDir(QCoreApplication::applicationDirPath()));
}

}  // namespace
}  // namespace tenkova
