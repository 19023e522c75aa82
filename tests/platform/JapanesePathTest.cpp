// Files and folders whose names hold Japanese characters: created, listed,
// read and written back through the core's file functions on every system.
// On Windows every one of these steps must go through the wide-character
// API; a narrow call would pass the name through the ANSI code page, which
// cannot hold these characters, and the file would not be found.

#include "common/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/platform/JapaneseNames.h"
#include "tests/support/ScratchFolder.h"

namespace tenkova {
namespace {

using test::ScratchFolder;

namespace fs = std::filesystem;

// 現場１ and 測点データ.sim.
const std::string& kFolderName = test::kJapaneseFolderName;
const std::string kFileName = test::kJapaneseFileStem + ".sim";

std::string ReadBytes(const fs::path& path) {
  std::string bytes;
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return "<cannot open>";
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

TEST(JapanesePath, FileMadeUnderJapaneseFolderIsListedAndReadBack) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / PathFromUtf8(kFolderName);
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path file = folder / PathFromUtf8(kFileName);

  const std::string contents = "A01,1,P1,-12345.678,23456.789,12.345,\r\n";
  std::FILE* out = OpenFile(file, "wb");
  ASSERT_NE(out, nullptr) << ErrorText(errno);
  std::fwrite(contents.data(), 1, contents.size(), out);
  ASSERT_EQ(std::fclose(out), 0);

  // The system lists the names as they were given, character for character.
  std::vector<std::string> folders, files;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) {
    folders.push_back(PathToUtf8(entry.path().filename()));
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files.push_back(PathToUtf8(entry.path().filename()));
  }
  EXPECT_EQ(folders, std::vector<std::string>{kFolderName});
  EXPECT_EQ(files, std::vector<std::string>{kFileName});

  EXPECT_EQ(ReadBytes(file), contents);
  EXPECT_EQ(fs::file_size(file), contents.size());

  // Rename and delete, as a run does with its backup. (Not copy_file with
  // overwrite_existing: MinGW's library refuses it whenever the target
  // exists, so the core copies through OpenFile.)
  const fs::path backup = folder / PathFromUtf8(kFileName.substr(0, kFileName.size() - 3) + "BAK");
  fs::rename(file, backup);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadBytes(backup), contents);
  EXPECT_TRUE(fs::remove(backup));
  EXPECT_FALSE(fs::exists(backup));
}

TEST(JapanesePath, Utf8TextAndPathConvertBothWays) {
  const std::string text = kFolderName + "/" + kFileName;
  const fs::path path = PathFromUtf8(text);
  EXPECT_EQ(PathToUtf8(path.filename()), kFileName);
  EXPECT_EQ(PathToUtf8(path.parent_path()), kFolderName);
  EXPECT_EQ(PathToUtf8(path), text);
  // Five characters before the extension, decoded as UTF-8 and not as bytes
  // of a code page.
  EXPECT_EQ(path.stem().u16string(), std::u16string(u"\u6E2C\u70B9\u30C7\u30FC\u30BF"));
}

TEST(JapanesePath, MissingJapaneseFileFailsWithNoSuchFile) {
  ScratchFolder scratch;
  errno = 0;
  EXPECT_EQ(OpenFile(scratch.Path() / PathFromUtf8(kFileName), "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace tenkova
