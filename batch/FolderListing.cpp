/*
 * Lists the .sim files directly inside one folder: the last four bytes of a name are compared,
 * then file type and hidden state, and the names found are sorted at the end.
 */
#include "batch/FolderListing.h"

#include <algorithm>

#include "common/Platform.h"

namespace tenkova {

bool IsSimaFileName(const std::filesystem::path& name) {
  const std::string text = PathToUtf8(name.filename());
  constexpr std::string_view kExtension = ".sim";
  if (text.size() < kExtension.size()) return false;
  const std::string_view end = std::string_view(text).substr(text.size() - kExtension.size());
  for (std::size_t k = 0; k < kExtension.size(); ++k) {
    char c = end[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[k]) return false;
  }
  return true;
}

FolderListing ListSimaFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  FolderListing listing;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return listing;
  fs::directory_iterator it(folder, error);
  const fs::directory_iterator end;
  // A folder that cannot be opened leaves error set and skips the loop. A step that fails ends it,
  // and the names found until then stay in the listing beside the error text.
  while (!error && it != end) {
    const fs::directory_entry& entry = *it;
    std::error_code typeError;
    if (IsSimaFileName(entry.path()) && entry.is_regular_file(typeError) && !IsHiddenFile(entry.path())) {
      listing.names.push_back(entry.path().filename());
    }
    it.increment(error);
  }
  if (error) listing.error = "ﾌｫﾙﾀﾞ " + PathToUtf8(folder) + " の内容を読み込めません (" + ErrorText(error) + ")";
  std::sort(listing.names.begin(), listing.names.end());
  return listing;
}

}  // namespace tenkova
