#pragma once
// What the window does on Windows before Qt starts.

namespace tenkova {

// Call first in main, before the QApplication exists. DLLs are loaded only
// from the program's folder and the system folder (RestrictDllSearch), and
// Qt looks for its plugins (platforms\qwindows.dll, styles\...) only in the
// program's folder: not in a folder named by QT_PLUGIN_PATH, nor in the
// folders derived from where Qt was built or from the parent of the
// program's folder.
void PrepareWindowsStart();

}  // namespace tenkova
