// A report saved safely (convert --report and the window's CSV save): the
// old file at the name is replaced, never written through, and a report
// given up leaves it as it was.

#include "batch/ReportFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "batch/ReportPathCheck.h"

namespace tenkova {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Takes the stream out of the report and closes it here, so the text has left the stdio buffer
// before the caller places the report. A failed ASSERT ends only this helper; the calling test
// goes on.
void Write(ReportFile& report, const std::string& text) {
  std::FILE* file = report.TakeFile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fclose(file), 0);
}

TEST(ReportFile, ReplacesTheFileAtTheNameWithoutWritingThroughIt) {
  TempFolder folder;
  WriteBytes(folder / "r.csv", "old\r\n");
  // Both names now lead to the same file. Writing through r.csv would change other-name.csv too,
  // which is how the test tells a replacement from an overwrite.
  fs::create_hard_link(folder / "r.csv", folder / "other-name.csv");
  // A mode chosen so that the check after Place can see whether the new file took over the old
  // one's permissions.
  fs::permissions(folder / "r.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    ReportFile report;
    // Create and Place give a value that tests false on success.
    ASSERT_FALSE(report.Create(ReportDestination(folder / "r.csv")));
    Write(report, "new\r\n");
    EXPECT_EQ(ReadBytes(folder / "r.csv"), "old\r\n");  // nothing changes before the end
    ASSERT_FALSE(report.Place());
  }
  EXPECT_EQ(ReadBytes(folder / "r.csv"), "new\r\n");
  EXPECT_EQ(ReadBytes(folder / "other-name.csv"), "old\r\n");  // the other name kept its file
#ifndef _WIN32
  EXPECT_EQ(fs::status(folder / "r.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  // Just the two names from the start: no temporary file stays beside the report.
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"other-name.csv", "r.csv"}));
}

TEST(ReportFile, AReportGivenUpLeavesWhatWasThere) {
  TempFolder folder;
  WriteBytes(folder / "r.csv", "old\r\n");
  {
    ReportFile report;
    ASSERT_FALSE(report.Create(folder / "r.csv"));
    // The report is destroyed at the end of this block with its text written but Place never
    // called.
    Write(report, "half");
  }  // never placed
  EXPECT_EQ(ReadBytes(folder / "r.csv"), "old\r\n");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"r.csv"}));
}

TEST(ReportFile, TheWindowsCheckRefusesTheRunsFiles) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", "A01\r\n");
  WriteBytes(folder / "quake.grid", "g\r\n");
  const std::vector<fs::path> sima = {folder / "a.sim"};
  const std::vector<fs::path> grids = {folder / "quake.grid"};
  EXPECT_TRUE(ReportPathProblem(folder / "r.csv", grids, sima).empty());
  // Neither x.SIM nor a.BAK exists or is in the lists. The first is refused though no input has
  // that name, the second is the backup name of a.sim; both are in upper case where it matters.
  EXPECT_FALSE(ReportPathProblem(folder / "x.SIM", grids, sima).empty());
  EXPECT_FALSE(ReportPathProblem(folder / "a.BAK", grids, sima).empty());
  EXPECT_FALSE(ReportPathProblem(folder / "quake.grid", grids, sima).empty());
  std::error_code error;
  // The relative target resolves against the link's own folder, so link.csv leads to the input
  // a.sim. Where the system does not let the test create a link, the check is skipped.
  fs::create_symlink("a.sim", folder / "link.csv", error);
  if (!error) {
    EXPECT_FALSE(ReportPathProblem(folder / "link.csv", grids, sima).empty());
  }
}

}  // namespace
}  // namespace tenkova
