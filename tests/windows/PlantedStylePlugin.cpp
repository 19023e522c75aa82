// A Qt style plugin that tells when it was loaded, like PlantedDll.cpp: it
// claims the style names a Windows program asks for (windowsvista, windows,
// fusion) and writes <its own path>.loaded when Windows loads it. Put into a
// plugin folder that Qt would search by default but the program must not
// (the plugins folder beside the program's folder), it shows whether Qt took
// a plugin from there. It makes no style.
#include <windows.h>

#include <string>

#include <QStylePlugin>

class PlantedStylePlugin : public QStylePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "PlantedStylePlugin.json")

 public:
  QStyle* create(const QString&) override { return nullptr; }
};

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

#include "PlantedStylePlugin.moc"
