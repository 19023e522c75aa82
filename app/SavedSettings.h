#pragma once
// The remembered choices of the window, as one text value:
//   character 1   zone: "A" plus the zone list position ("A" none, "B" I ... "T" XIX)
//   character 2   number of decimals, "2" to "6"
//   character 3   direction: "0" Tokyo datum to JGD2000, "1" JGD2000 to Tokyo datum
//   character 4   treatment of the converted file: "0" keep the .BAK, "1" delete it
//   5 to the end  the parameter file path (nothing when empty)
// Encoding and decoding are plain functions; SettingsStore keeps the value.

#include <cstdint>

#include <QString>

namespace tenkova {

struct SavedSettings {
  std::uint8_t zonePosition = 0;  // 0 none, 1 to 19
  std::uint8_t digits = 4;        // 2 to 6
  std::uint8_t direction = 0;     // 0 or 1 (the third character)
  std::uint8_t treatment = 0;     // 0 keep the backup, 1 delete it
  QString parameterPath;

  bool operator==(const SavedSettings&) const = default;
};

QString EncodeSettings(const SavedSettings& settings);

// A value that does not follow the layout gives the default for each field
// it breaks (a field that is missing, or a character outside its range);
// the fields it does hold correctly are kept.
SavedSettings DecodeSettings(const QString& value);

}  // namespace tenkova
