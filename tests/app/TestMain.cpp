// GoogleTest inside a QApplication on the offscreen platform. The user's
// settings folder and state folder are moved into temporary folders and the
// user's ledger of conversions is switched off, so that no test can reach
// the real ones even by mistake.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "common/CachePlatform.h"
#ifdef _WIN32
#include "app/WindowsStart.h"
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  QTemporaryDir stateHome;
  qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
  // The programs the tests start (tenkova-cli) keep no ledger either; each
  // test window has a ledger of its own (TestWindow).
  qputenv(tenkova::kLedgerFolderVariable, tenkova::kNoLedger);
  QApplication application(argc, argv);
#ifdef _WIN32
  // The window's font, as the program sets it.
  tenkova::UseJapaneseWindowsFont();
#endif
  return RUN_ALL_TESTS();
}
