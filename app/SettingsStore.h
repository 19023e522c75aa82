#pragma once
// The per-user store of the remembered settings: one text value, application
// "morvane", section "kelvast", key "Settings" (QSettings: organisation and
// application "morvane"; on Linux ~/.config/morvane/morvane.conf).

#include <memory>

#include <QString>
#include <QStringList>

#include "app/SavedSettings.h"

class QSettings;

namespace tenkova {

class SettingsStore {
 public:
  SettingsStore();                               // the user's store
  explicit SettingsStore(const QString& iniFile);  // a store in one INI file (tests)
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored choices, or the defaults when nothing (or an empty text) is stored.
  SavedSettings Load() const;
  // Replaces the stored value; the value stored already is not written
  // again (the store is read anew first, for another program's value).
  void Store(const SavedSettings& settings);
  // The stored text as it is ("" when none).
  QString StoredText() const;

  // The correction grid files applied after the TKY2JGD step, in order,
  // under a key of their own ("kelvast/CorrectionGrids"), apart from the
  // Settings text.
  QStringList CorrectionGrids() const;
  // Replaces the stored list (empty: none), like Store.
  void StoreCorrectionGrids(const QStringList& paths);

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tenkova
