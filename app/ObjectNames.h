#pragma once
// Object names of the window's controls. A control array's element is named
// after the array with its index appended ("lblFileName0", "optHoukou1");
// where the array's name itself ends in a digit an underscore separates
// them ("Label2_0").

#include <QString>

namespace tenkova {

inline QString ArrayName(const char* name, int index) {
  QString result = QString::fromLatin1(name);
  if (!result.isEmpty() && result.back().isDigit()) result += QLatin1Char('_');
  return result + QString::number(index);
}

}  // namespace tenkova
