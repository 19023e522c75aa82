// GoogleTest inside a QApplication on the offscreen platform. The user's
// settings folder is moved into a temporary folder, so that no test can
// reach the real store even by mistake.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#ifdef _WIN32
#include "app/WindowsStart.h"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  QApplication application(argc, argv);
#ifdef _WIN32
  // The window's font, as the program sets it.
  tenkova::UseJapaneseWindowsFont();
#endif
  return RUN_ALL_TESTS();
}
