// Files replaced with their former contents freed on threads of their own
// (convert of one file, and its report): the same names and contents as a
// plain replace, and every former file let go once the release is waited
// for (a descriptor kept would keep its disk space taken until the program
// ends).

#include "batch/BackgroundRelease.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "batch/FileOperations.h"
#include "batch/ReportFile.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The descriptors this process has open (Linux); -1 where that cannot be
// told (under wine /proc is the Linux side's).
int OpenDescriptors() {
#ifndef __linux__
  return -1;
#endif
  std::error_code error;
  if (!fs::is_directory("/proc/self/fd", error)) return -1;
  int n = 0;
  for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) ++n;
  return error ? -1 : n;
}

fs::path Temporary(const fs::path& folder, const std::string& bytes) {
  TemporaryFile temporary;
  EXPECT_FALSE(CreateTemporaryFile(folder, temporary));
  std::fwrite(bytes.data(), 1, bytes.size(), temporary.file);
  std::fclose(temporary.file);
  return temporary.path;
}

TEST(BackgroundRelease, ReplacesAsAPlainReplaceAndLetsEveryFormerFileGo) {
  TempFolder folder;
  const int before = OpenDescriptors();
  BackgroundRelease release;
  FileOperations files;
  files.ReleaseReplacedBehind(&release);
  for (int k = 0; k < 3; ++k) {
    const fs::path sim = folder / ("site" + std::to_string(k) + ".sim");
    WriteBytes(sim, "former " + std::to_string(k));
    FileInfo old;
    ASSERT_FALSE(files.Inspect(sim, old));
    ASSERT_FALSE(files.Replace(Temporary(folder.path(), "converted"), sim));
    EXPECT_EQ(ReadBytes(sim), "converted");
    FileInfo now;
    ASSERT_FALSE(files.Inspect(sim, now));
    EXPECT_FALSE(SameIdentity(old, now));
  }
  // A name with nothing at it yet, and a failing replace, hold nothing.
  ASSERT_FALSE(files.Replace(Temporary(folder.path(), "new"), folder / "fresh.sim"));
  EXPECT_TRUE(files.Replace(folder / "missing.tmp", folder / "site0.sim"));
  EXPECT_EQ(ReadBytes(folder / "site0.sim"), "converted");

  // The report over an older one.
  WriteBytes(folder / "r.csv", "older report");
  ReportFile report;
  ASSERT_FALSE(report.Create(folder / "r.csv"));
  std::FILE* stream = report.TakeFile();
  std::fputs("new report", stream);
  std::fclose(stream);
  ASSERT_FALSE(report.Place(&release));
  EXPECT_EQ(ReadBytes(folder / "r.csv"), "new report");

  release.Wait();
  if (before >= 0) {
    EXPECT_EQ(OpenDescriptors(), before);
  }
  EXPECT_EQ(NamesIn(folder.path()),
            (std::vector<std::string>{"fresh.sim", "r.csv", "site0.sim", "site1.sim", "site2.sim"}));
}

}  // namespace
}  // namespace tenkova
