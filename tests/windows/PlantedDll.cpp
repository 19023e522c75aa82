// A DLL that tells when it was loaded: on loading it writes a file beside
// itself, its own path followed by ".loaded" (x.dll gives x.dll.loaded).
// Copied under the names of DLLs a program or Qt may ask for and put where
// they do not belong (a data folder, the current folder), it shows whether
// a program loaded one of them. It exports nothing and does nothing else.
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    std::wstring path(MAX_PATH * 4, L'\0');
    const DWORD length = GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
    if (length > 0 && length < path.size()) {
      path.resize(length);
      path += L".loaded";
      HANDLE marker = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
      if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
  }
  return TRUE;
}
