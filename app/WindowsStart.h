#pragma once
// What the window does on Windows before Qt starts.

namespace tenkova {

// Call first in main, before the QApplication exists. DLLs are loaded only
// from the program's folder and the system folder (RestrictDllSearch), and
// Qt looks for its plugins (platforms\qwindows.dll, styles\...) only in the
// program's folder: not in a folder named by QT_PLUGIN_PATH or
// QT_QPA_PLATFORM_PLUGIN_PATH (which other programs' installers may set for
// every user), nor in a folder derived from where Qt's DLLs are.
void PrepareWindowsStart();

// Call once the QApplication exists. Every text of the window is Japanese,
// but Qt's default font on Windows is the system's dialog font, which on a
// system that is not Japanese (and under wine) has no Japanese characters:
// each one then comes from a fallback font whose height the controls were not
// sized for, so frame captions are cut off at the top and a field whose text
// has no Japanese character may show nothing at all. The window's font is
// therefore the first Japanese UI font the system has ("Yu Gothic UI" on
// Windows 10 and later), at the system's size but not below 9 points; and
// where the fonts that some controls name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック")
// are missing, their English names and then that font stand in.
void UseJapaneseWindowsFont();

}  // namespace tenkova
