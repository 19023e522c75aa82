// RestrictDllSearch in one process, with the DLL that leaves a marker when
// it is loaded (PlantedDll.cpp): before the call a DLL in the current folder
// is loaded by its bare name, as Windows searches by default; after it the
// same kind of DLL in the current folder is not, while one in the program's
// folder still is.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/DllSearch.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  std::wstring path(MAX_PATH * 4, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return fs::path(path).parent_path();
}

// The marker DLL is built beside this program.
fs::path PlantedDll() { return ProgramFolder() / L"tenkova-planted.dll"; }

bool Loaded(const fs::path& dll) { return fs::exists(fs::path(dll.wstring() + L".loaded")); }

class CurrentFolder {
 public:
  CurrentFolder() : previous_(fs::current_path()) {
    folder_ = fs::temp_directory_path() / (L"tenkova-dll-search-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  ~CurrentFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // A copy of the marker DLL in the current folder under this name.
  fs::path Plant(const wchar_t* name) const {
    const fs::path dll = folder_ / name;
    fs::copy_file(PlantedDll(), dll, fs::copy_options::overwrite_existing);
    return dll;
  }

 private:
  fs::path previous_;
  fs::path folder_;
};

TEST(RestrictDllSearch, TakesTheCurrentFolderOutAndKeepsTheProgramsFolder) {
  ASSERT_TRUE(fs::exists(PlantedDll())) << "the marker DLL is missing beside the test program";
  CurrentFolder current;

  // Windows' default search reaches the current folder: the marker works.
  const fs::path before = current.Plant(L"tenkova-before.dll");
  HMODULE module = LoadLibraryW(L"tenkova-before.dll");
  ASSERT_NE(module, nullptr) << "the default search did not reach the current folder";
  FreeLibrary(module);
  EXPECT_TRUE(Loaded(before));

  RestrictDllSearch();

  const fs::path after = current.Plant(L"tenkova-after.dll");
  module = LoadLibraryW(L"tenkova-after.dll");
  EXPECT_EQ(module, nullptr);
  if (module != nullptr) FreeLibrary(module);
  EXPECT_FALSE(Loaded(after));

  // The program's own folder is still searched.
  const fs::path beside = ProgramFolder() / L"tenkova-beside.dll";
  fs::copy_file(PlantedDll(), beside, fs::copy_options::overwrite_existing);
  fs::remove(fs::path(beside.wstring() + L".loaded"));
  module = LoadLibraryW(L"tenkova-beside.dll");
  EXPECT_NE(module, nullptr);
  if (module != nullptr) FreeLibrary(module);
  EXPECT_TRUE(Loaded(beside));
  std::error_code ignored;
  fs::remove(beside, ignored);
  fs::remove(fs::path(beside.wstring() + L".loaded"), ignored);
}

}  // namespace
}  // namespace tenkova
