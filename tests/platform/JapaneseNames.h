#pragma once
// The Japanese names the platform tests create files and folders with, as
// UTF-8 bytes so that the tests do not rely on the compiler's source
// character set.

#include <string>

namespace tenkova::test {

// u8"現場１" (the last character is the full-width digit one).
inline const std::string kJapaneseFolderName = "\xE7\x8F\xBE\xE5\xA0\xB4\xEF\xBC\x91";
// u8"測点データ", the stem of the SIMA file 測点データ.sim.
inline const std::string kJapaneseFileStem = "\xE6\xB8\xAC\xE7\x82\xB9\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF";

}  // namespace tenkova::test
