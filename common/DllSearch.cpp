#include "common/DllSearch.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tenkova {

void RestrictDllSearch() {
#ifdef _WIN32
  // The default search of every later LoadLibrary (and of the DLLs those
  // DLLs import): the program's folder and System32 only.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The empty text takes the current folder out of the older search order
  // too, for any call that asks for it explicitly.
  SetDllDirectoryW(L"");
#endif
}

}  // namespace tenkova
