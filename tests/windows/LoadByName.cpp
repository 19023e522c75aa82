// The control of the planting tests: loads each DLL named on the command line
// by its bare name, with Windows' default search and nothing restricted, as
// a careless program would, and prints the path each one was loaded from
// (or "not loaded"). Started from a folder with planted DLLs, it shows which
// of those names the default search takes from there.
//   tenkova-load-by-name.exe NAME.dll...
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    HMODULE module = LoadLibraryW(argv[i]);
    if (module == nullptr) {
      std::printf("%ls: not loaded\n", argv[i]);
      continue;
    }
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    std::printf("%ls: %ls\n", argv[i], path.c_str());
  }
  return 0;
}
