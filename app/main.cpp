// tenkova: the window.
#include <QApplication>
#include <QTranslator>

#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "app/SettingsStore.h"
#include "app/frmMain.h"
#include "common/CachePlatform.h"
#ifdef _WIN32
#include "app/WindowsStart.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  tenkova::PrepareWindowsStart();
#endif
  QApplication application(argc, argv);
#ifdef _WIN32
  tenkova::UseJapaneseWindowsFont();
#endif
  const auto translation = tenkova::InstallQtTranslation(application);
  // settings and dialogs are declared before the window because locals are destroyed in reverse
  // order: the window, which keeps references to both, has to go first.
  tenkova::SettingsStore settings;
  tenkova::QtDialogs dialogs;
  tenkova::frmMain window(settings, dialogs, tenkova::UserLedgerFolder());
  window.show();
  return application.exec();
}
