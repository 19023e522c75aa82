// GoogleTest inside a QApplication on the offscreen platform. The user's
// settings folder is moved into a temporary folder, so that no test can
// reach the real store even by mistake.
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir configHome;
  setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
