// tenkova: the window.
#include <QApplication>
#include <QTranslator>

#include "app/QtDialogs.h"
#include "app/QtTranslation.h"
#include "app/SettingsStore.h"
#include "app/frmMain.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const auto translation = tenkova::InstallQtTranslation(application);
  tenkova::SettingsStore settings;
  tenkova::QtDialogs dialogs;
  tenkova::frmMain window(settings, dialogs);
  window.show();
  return application.exec();
}
