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

void SettingsStore::Store(const SavedSettings& settings) {
  settings_->setValue(kKey, EncodeSettings(settings));
  settings_->sync();
}

QString SettingsStore::StoredText() const { return settings_->value(kKey).toString(); }

QStringList SettingsStore::CorrectionGrids() const { return settings_->value(kCorrectionGridsKey).toStringList(); }

void SettingsStore::StoreCorrectionGrids(const QStringList& paths) {
  if (paths.isEmpty()) {
    settings_->remove(kCorrectionGridsKey);
  } else {
    settings_->setValue(kCorrectionGridsKey, paths);
  }
  settings_->sync();
}

}  // namespace tenkova
