#include "app/SettingsStore.h"

#include <QSettings>

namespace tenkova {

namespace {
const QString kApplication = QStringLiteral("morvane");
const QString kKey = QStringLiteral("kelvast/Settings");
const QString kCorrectionGridsKey = QStringLiteral("kelvast/CorrectionGrids");
}  // namespace

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            kApplication, kApplication)) {}

SettingsStore::SettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

SavedSettings SettingsStore::Load() const { return DecodeSettings(StoredText()); }

// Every run stores its choices, mostly the same as the run before. Writing
// the INI file of Linux is a new file synced and renamed into place, tens of
// milliseconds on a busy disk at the start of every run, so the same value
// is not written again. What another copy of the program stored meanwhile is read in first
// (sync), so that the last run's choices are the ones kept.
void SettingsStore::Store(const SavedSettings& settings) {
  const QString text = EncodeSettings(settings);
  settings_->sync();
  if (settings_->contains(kKey) && settings_->value(kKey).toString() == text) return;
  settings_->setValue(kKey, text);
  settings_->sync();
}

QString SettingsStore::StoredText() const { return settings_->value(kKey).toString(); }

QStringList SettingsStore::CorrectionGrids() const { return settings_->value(kCorrectionGridsKey).toStringList(); }

void SettingsStore::StoreCorrectionGrids(const QStringList& paths) {
  settings_->sync();  // as in Store: the same list is not written again
  const bool stored = settings_->contains(kCorrectionGridsKey);
  if (paths.isEmpty() ? !stored : stored && CorrectionGrids() == paths) return;
  if (paths.isEmpty()) {
    settings_->remove(kCorrectionGridsKey);
  } else {
    settings_->setValue(kCorrectionGridsKey, paths);
  }
  settings_->sync();
}

}  // namespace tenkova
