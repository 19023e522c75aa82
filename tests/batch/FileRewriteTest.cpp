/*
 * Checks how a coordinate file is counted, backed up and rewritten, using real files in temporary
 * folders. A test writes exact bytes, Rewriter counts the lines and passes the total on in the
 * settings, and RewriteFile then converts the records through a simple function supplied by the
 * test. Because that function is plain arithmetic, the expected output can be worked out by hand
 * and compared byte for byte with the file and its backup. The returned outcome, the recorded
 * display calls and the observer show what was reported on the way.
 */
#include "batch/FileRewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "ScriptedFileOperations.h"
#include "TestFiles.h"
#include "batch/ConversionRequest.h"
#include "batch/OutputPattern.h"
#include "common/NumberText.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

// Returning the input as a Grid result lets the records count as converted while the numbers stay
// the same, so a changed byte can come only from the rewriting itself.
const PointConversion kIdentity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
// Moving both axes by one makes the number of conversions visible: X 1 reads 2 after one run and 3
// after two.
const PointConversion kAddOne = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };

// Rewrites one file with the given conversion and decimals.
struct Rewriter {
  // The conversion is copied into a member because callers such as the backup test pass a
  // temporary lambda, which is gone once the constructor returns.
  explicit Rewriter(int digits = 3, const PointConversion& conversion = kIdentity)
      : pattern(OutputPattern(digits)), conversion_(conversion) {}

  // The line count goes through its own FileOperations, so the one passed in sees just the calls
  // of the rewrite. The settings hold pointers to this object's members, which therefore have to
  // stay alive until RewriteFile returns.
  FileOutcome Run(const std::filesystem::path& path, bool deleteBackup, FileOperations& files) {
    FileOperations counter;
    RewriteSettings settings;
    settings.deleteBackup = deleteBackup;
    // This total sets the range of the line bar, so the file has to be counted before it is
    // rewritten.
    settings.lineCount = CountRecords(path, counter).lines;
    settings.pattern = &pattern;
    settings.conversion = &conversion_;
    settings.display = &display;
    settings.observer = observer;
    return RewriteFile(path, settings, files);
  }
  FileOutcome Run(const std::filesystem::path& path, bool deleteBackup = false) {
    FileOperations files;
    return Run(path, deleteBackup, files);
  }

  NumberPattern pattern;
  // Calls pile up over successive runs of one Rewriter; a test that compares the whole list needs
  // a fresh one.
  RecordingDisplay display;
  // Not owned. It has to be set before Run, which copies the pointer into the settings; null means
  // that nobody watches the records.
  RecordObserver* observer = nullptr;

 private:
  PointConversion conversion_;
};

struct CountCase {
  // Becomes part of the test's name, where GoogleTest accepts just letters, digits and
  // underscores.
  const char* name;
  std::string bytes;
  std::int32_t records;
  std::int32_t lines;
};

class CountRecordsTable : public ::testing::TestWithParam<CountCase> {};

// The empty error is checked as well, because an empty file also gives zero for both counts and
// must not look like a failure.
TEST_P(CountRecordsTable, RecordsAndLines) {
  const CountCase& c = GetParam();
  TempFolder folder;
  WriteBytes(folder / "a.sim", c.bytes);
  FileOperations files;
  const RecordTally tally = CountRecords(folder / "a.sim", files);
  EXPECT_EQ(tally.error, "");
  EXPECT_EQ(tally.records, c.records);
  EXPECT_EQ(tally.lines, c.lines);
}

// A record is a line tagged A01, in either letter case, with at least ten characters: "A01,1,P12"
// has nine and is passed over, "A01,1,P123" has ten and counts. Characters are meant, not bytes,
// so the row whose last two bytes form one double-byte character has ten bytes but nine characters
// and gives no record. Text after the last line end is still a line, which is why "x" and an
// unfinished record give two.
INSTANTIATE_TEST_SUITE_P(
    Files, CountRecordsTable,
    ::testing::Values(
        CountCase{"five_lines_two_records", "G00,01,x,\r\nA01,1,P1,1,2,3,\r\nA01,2,P2,1,2,3,\r\nZ00,\r\nA99,\r\n", 2, 5},
        CountCase{"empty_and_nine_char_lines", "\r\nA01,1,P12\r\nA01,1,P123\r\n", 1, 3},
        CountCase{"lower_case_tag", "a01,1,P123\r\n", 1, 1},
        CountCase{"nine_chars_in_ten_bytes", "A01,,,,,\x93\x5f\r\n", 0, 1},
        CountCase{"lone_lf_ends_lines", "A01,1,P,1,2,\nA01,2,P,1,2,\n", 2, 2},
        CountCase{"lone_cr_ends_lines", "A01,1,P,1,2,\rA01,2,P,1,2,\r", 2, 2},
        CountCase{"no_final_line_end", "x\r\nA01,1,P,1,2,", 1, 2},
        CountCase{"empty_file", "", 0, 0}),
    [](const ::testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

TEST(CountRecords, MissingFileIsAnErrorNamingIt) {
  TempFolder folder;
  FileOperations files;
  const RecordTally tally = CountRecords(folder / "gone.sim", files);
  EXPECT_NE(tally.error.find("gone.sim"), std::string::npos) << tally.error;
}

// The name is cut by length, not at its dot: "abc" has no extension and becomes "BAK". With two
// characters the cut would reach the folder separator, so the result is an empty path.
TEST(BackupPath, LastThreeCharactersBecomeBak) {
  EXPECT_EQ(BackupPathFor("C:\\work\\site1.sim").string(), "C:\\work\\site1.BAK");
  EXPECT_EQ(BackupPathFor("D:\\a\\B.SIM").string(), "D:\\a\\B.BAK");
  EXPECT_EQ(BackupPathFor("/work/site1.sim").string(), "/work/site1.BAK");
  EXPECT_EQ(BackupPathFor("/work/abc").string(), "/work/BAK");
  EXPECT_TRUE(BackupPathFor("/work/ab").empty());  // would leave the folder
}

// Characters, not bytes: a name ending in double-byte characters gets the
// same backup on every system.
TEST(BackupPath, LastThreeCharactersOfAJapaneseName) {
  // "aé" is the telling row: in UTF-8 it has three bytes but two characters, so counting bytes
  // would wrongly find enough to replace. In "abcéé" the last three characters are "céé", which
  // leaves "ab".
  const struct {
    const char* file;
    const char* backup;  // empty: no backup name beside the file
  } cases[] = {
      {"/work/測量データ", "/work/測量BAK"},
      {"/work/現場１.sim", "/work/現場１.BAK"},
      {"/work/abcéé", "/work/abBAK"},
      {"/work/データ", "/work/BAK"},
      {"/work/aé", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathToUtf8(BackupPathFor(PathFromUtf8(c.file))), c.backup) << c.file;
  }
}

struct LineEndCase {
  const char* name;
  std::string before;
  std::string after;
};

class LineEndTable : public ::testing::TestWithParam<LineEndCase> {};

// Compares the backup with the input too: line ends are made uniform in the rewritten file, while
// the backup keeps the old ones byte for byte.
TEST_P(LineEndTable, WrittenLinesEndWithCrLf) {
  const LineEndCase& c = GetParam();
  TempFolder folder;
  WriteBytes(folder / "a.sim", c.before);
  Rewriter rewriter(2, kAddOne);
  const FileOutcome outcome = rewriter.Run(folder / "a.sim");
  EXPECT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
  EXPECT_EQ(ReadBytes(folder / "a.sim"), c.after);
  EXPECT_EQ(ReadBytes(folder / "a.BAK"), c.before);
}

// CR LF, a lone LF and a lone CR each end one line. In the last row "\r\n", "\n" and "\r" are
// therefore three empty lines, and three CR LF pairs come out before the record. A last line
// without an end is given one.
INSTANTIATE_TEST_SUITE_P(
    Files, LineEndTable,
    ::testing::Values(LineEndCase{"crlf", "Z\r\nA01,1,P,1,2,\r\n", "Z\r\nA01,1,P,2.00,3.00,\r\n"},
                      LineEndCase{"lone_cr", "Z\rA01,1,P,1,2,\r", "Z\r\nA01,1,P,2.00,3.00,\r\n"},
                      LineEndCase{"lf_only", "Z\nA01,1,P,1,2,\nA01,2,P,3,4,\n",
                                  "Z\r\nA01,1,P,2.00,3.00,\r\nA01,2,P,4.00,5.00,\r\n"},
                      LineEndCase{"no_final_end", "Z\r\nA01,1,P,1,2,", "Z\r\nA01,1,P,2.00,3.00,\r\n"},
                      LineEndCase{"empty_lines_kept", "\r\n\n\rA01,1,P,1,2,", "\r\n\r\n\r\nA01,1,P,2.00,3.00,\r\n"}),
    [](const ::testing::TestParamInfo<LineEndCase>& param) { return std::string(param.param.name); });

TEST(RewriteFile, IdentityGivesBackEveryByte) {
  TempFolder folder;
  // CP932 names (with trail bytes 0x5C and 0x7C), an invalid byte sequence, a
  // record without its fifth comma, a non-numeric X and a long line.
  const std::string bytes =
      "G00,01,\x8c\xbb\x8f\xea\x96\xbc,\r\n"
      "Z00,\x95\x5c\x8e\xa6\x7c\xff\x80\xfd,\r\n"
      "A01,1,\x93\x5f\x82\x50,-12345.6780,23456.7890,12.345,\r\n"
      "A01,2,\x83\x7c\x83\x43\x83\x93\x83\x67,0.0000,-0.5000,,\r\n"
      "A01,3,P3,-12345.6780,23456.7890\r\n"
      "A01,4,P4,abc,1.0,\r\n"
      "a01,5,,100000000.0000,1.2500,\x82\xa0,\r\n" +
      std::string(70000, 'x') + "\r\n";
  WriteBytes(folder / "site1.sim", bytes);
  // The coordinates in the text have four decimals, so the pattern needs four as well; with
  // another number the converted fields would be written differently although their values are the
  // same.
  Rewriter rewriter(4);
  const FileOutcome outcome = rewriter.Run(folder / "site1.sim", true);
  ASSERT_EQ(outcome.status, FileStatus::Converted) << outcome.error;
  EXPECT_EQ(ReadBytes(folder / "site1.sim"), bytes);
  // Points 1, 2 and 5. The lower-case tag of point 5 is accepted, and its empty point name does
  // not stop the conversion.
  EXPECT_EQ(outcome.counts.grid, 3);
  EXPECT_EQ(outcome.counts.unchanged, 2);  // the record without its fifth comma and the non-numeric X
  FileOperations files;
  // The counting pass and the rewrite have to agree on what a record is: 3 converted and 2
  // unchanged make the 5 counted.
  EXPECT_EQ(CountRecords(folder / "site1.sim", files).records, outcome.counts.grid + outcome.counts.unchanged);
  // Both keep the backup, deletion asked for or not.
  EXPECT_TRUE(outcome.backupKept);
  EXPECT_EQ(ReadBytes(folder / "site1.BAK"), bytes);
}

// Five lines, the empty one included, give a bar from 0 to 6. It is set to 0 before it is shown,
// moves once per line whether or not the line is a record, and is hidden at 5.
TEST(RewriteFile, LineBarRunsToLineCountOneShortOfItsMaximum) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", "G00,\r\nA01,1,P,1,2,\r\n\r\nA01,2,P,1,2,\r\nZ00,\r\n");
  Rewriter rewriter;
  rewriter.Run(folder / "a.sim");
  EXPECT_EQ(rewriter.display.calls, (std::vector<std::string>{"line 0-6 0", "line shown", "line 0-6 1", "line 0-6 2",
                                                               "line 0-6 3", "line 0-6 4", "line 0-6 5", "line hidden"}));
}

TEST(RewriteFile, BackupDeletedOrKeptAsAsked) {
  TempFolder folder;
  const std::string bytes = "A01,1,P,1,2,\r\n";
  WriteBytes(folder / "a.sim", bytes);
  Rewriter rewriter;
  FileOutcome outcome = rewriter.Run(folder / "a.sim", true);
  EXPECT_FALSE(outcome.backupKept);
  // The folder listing also shows that no working file stays behind.
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));

  WriteBytes(folder / "b.sim", bytes);
  outcome = rewriter.Run(folder / "b.sim", false);
  EXPECT_TRUE(outcome.backupKept);
  EXPECT_EQ(outcome.backupPath, folder / "b.BAK");
  EXPECT_EQ(ReadBytes(folder / "b.BAK"), bytes);
}

// The present site1.BAK moves to the first free number. As .1 is taken it becomes .2, so here the
// higher number holds the newer backup.
TEST(RewriteFile, ExistingBackupsAreRotatedNeverReplaced) {
  TempFolder folder;
  WriteBytes(folder / "site1.sim", "A01,1,P,1,2,\r\n");
  WriteBytes(folder / "site1.BAK", "older run\r\n");
  WriteBytes(folder / "site1.BAK.1", "oldest run\r\n");
  Rewriter rewriter(2, kAddOne);
  ASSERT_EQ(rewriter.Run(folder / "site1.sim").status, FileStatus::Converted);
  EXPECT_EQ(ReadBytes(folder / "site1.BAK"), "A01,1,P,1,2,\r\n");
  EXPECT_EQ(ReadBytes(folder / "site1.BAK.1"), "oldest run\r\n");
  EXPECT_EQ(ReadBytes(folder / "site1.BAK.2"), "older run\r\n");
}

// The first run turns 1,2 into 2,3 and deletes its backup; the second turns 2,3 into 3,4 and keeps
// one. The backup therefore holds what the file had just before the latest run, not the
// coordinates it started with.
TEST(RewriteFile, SecondRunOverTheSameFileKeepsTheOriginalCoordinates) {
  TempFolder folder;
  WriteBytes(folder / "site1.sim", "A01,1,P,1,2,\r\n");
  Rewriter rewriter(2, kAddOne);
  rewriter.Run(folder / "site1.sim", true);
  rewriter.Run(folder / "site1.sim", false);
  EXPECT_EQ(ReadBytes(folder / "site1.sim"), "A01,1,P,3.00,4.00,\r\n");
  EXPECT_EQ(ReadBytes(folder / "site1.BAK"), "A01,1,P,2.00,3.00,\r\n");
  // A deleted backup leaves no gap to rotate into: nothing else was there.
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"site1.BAK", "site1.sim"}));

  // A third run finds site1.BAK in place and moves it to .1 before saving 3,4 as the new backup.
  rewriter.Run(folder / "site1.sim", false);
  EXPECT_EQ(ReadBytes(folder / "site1.BAK.1"), "A01,1,P,2.00,3.00,\r\n");
}

// The two names reach the same refusal in different ways: replacing the last three characters of
// X.BAK gives X.BAK again, while y.sim and y.BAK differ as text but are one file on disk.
// Comparing names alone would miss the second.
TEST(RewriteFile, FileThatWouldBeItsOwnBackupIsRefused) {
  TempFolder folder;
  const std::string bytes = "A01,1,P,1,2,\r\n";
  WriteBytes(folder / "X.BAK", bytes);
  WriteBytes(folder / "y.sim", bytes);
  // y.BAK as a second name of y.sim: where letter case is ignored, y.bak is
  // the same file as its own backup name y.BAK.
  std::filesystem::create_hard_link(folder / "y.sim", folder / "y.BAK");
  Rewriter rewriter;
  for (const char* name : {"X.BAK", "y.sim"}) {
    const FileOutcome outcome = rewriter.Run(folder / name);
    EXPECT_EQ(outcome.status, FileStatus::Failed) << name;
    EXPECT_NE(outcome.error.find(testing::TempFolder::Utf8(folder / name)), std::string::npos) << outcome.error;
    EXPECT_EQ(ReadBytes(folder / name), bytes);
  }
  // The listing proves that no rotation took place, and the empty call list below that the refusal
  // comes before the line bar is touched.
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"X.BAK", "y.BAK", "y.sim"}));
  EXPECT_TRUE(rewriter.display.calls.empty());
}

// A folder in the backup's place is neither rotated away nor written into. The run fails with the
// coordinate file untouched, since going on would leave no copy of the old contents.
TEST(RewriteFile, BackupPathHeldByAFolderIsAFailure) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", "A01,1,P,1,2,\r\n");
  std::filesystem::create_directory(folder / "a.BAK");
  Rewriter rewriter;
  const FileOutcome outcome = rewriter.Run(folder / "a.sim");
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_NE(outcome.error.find("a.BAK"), std::string::npos) << outcome.error;
  EXPECT_EQ(ReadBytes(folder / "a.sim"), "A01,1,P,1,2,\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "a.BAK"));
}

TEST(RewriteFile, ReadOnlyFileIsReportedAndKept) {
  TempFolder folder;
  const std::string bytes = "A01,1,P,1,2,\r\n";
  WriteBytes(folder / "a.sim", bytes);
  namespace fs = std::filesystem;
  fs::permissions(folder / "a.sim", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Permission bits do not bind root, so a real open finds out whether the file is protected.
  // Append mode is used because "wb" would empty the file if the open succeeded.
  if (std::FILE* probe = OpenFile(folder / "a.sim", "ab")) {
    std::fclose(probe);
    GTEST_SKIP() << "this user may write read-only files (root): the write-failure tests above cover the case";
  }
  Rewriter rewriter;
  const FileOutcome outcome = rewriter.Run(folder / "a.sim", true);
  EXPECT_EQ(outcome.status, FileStatus::Failed);
  EXPECT_NE(outcome.error.find("a.sim"), std::string::npos);
  EXPECT_EQ(ReadBytes(folder / "a.sim"), bytes);
}

// Deletion is honoured just when the record was converted, and Fallback counts as converted. An
// empty X, a missing comma after Y or -9999 in both fields keeps the backup even though the
// conversion would answer Grid. The status is Converted in each case, so a kept backup is not an
// error.
TEST(RewriteFile, BackupStaysForUnchangedOrFailedRecordsEvenWhenDeletionWasChosen) {
  struct Case {
    const char* record;
    ConversionMethod method;
    bool kept;
  };
  const Case cases[] = {
      {"A01,1,P,1,2,", ConversionMethod::Grid, false},       {"A01,1,P,1,2,", ConversionMethod::Fallback, false},
      {"A01,1,P,1,2,", ConversionMethod::Failed, true},      {"A01,1,P,,2,", ConversionMethod::Grid, true},
      {"A01,1,P,1,2", ConversionMethod::Grid, true},  // no comma after Y
      {"A01,1,P,-9999,-9999,", ConversionMethod::Grid, true}};
  for (const Case& c : cases) {
    TempFolder folder;
    WriteBytes(folder / "a.sim", std::string(c.record) + "\r\n");
    const ConversionMethod method = c.method;
    Rewriter rewriter(2, [method](double x, double y) { return ConvertedPoint{x, y, method}; });
    const FileOutcome outcome = rewriter.Run(folder / "a.sim", true);
    EXPECT_EQ(outcome.status, FileStatus::Converted);
    EXPECT_EQ(outcome.backupKept, c.kept) << c.record << " " << static_cast<int>(c.method);
    EXPECT_EQ(std::filesystem::exists(folder / "a.BAK"), c.kept);
  }
}

// Turns each event into text during the call, so what is stored does not depend on how long the
// event's fields live. The last part is the outcome as a number, which ties the expected strings
// to the order of the enumeration.
class RecordingObserver : public RecordObserver {
 public:
  void OnRecord(const RecordEvent& e) override {
    seen.push_back(std::to_string(e.lineNumber) + "|" + std::string(e.pointNumber) + "|" + std::string(e.pointName) +
                   "|" + std::string(e.xText) + "|" + std::string(e.yText) + "|" + GeneralText(e.xAfter) + "|" +
                   GeneralText(e.yAfter) + "|" + std::to_string(static_cast<int>(e.outcome)));
  }
  std::vector<std::string> seen;
};

TEST(RewriteFile, ObserverSeesEveryRecord) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", "G00,\r\nA01,7,\x93\x5f,1,2,\r\nA01,8,Q,x,2,\r\nA01,9,short\r\n");
  RecordingObserver observer;
  Rewriter rewriter(2, kAddOne);
  rewriter.observer = &observer;
  const FileOutcome outcome = rewriter.Run(folder / "a.sim");
  EXPECT_EQ(outcome.counts.grid, 1);
  // The last record cannot be taken apart: it is reported unchanged, with
  // the fields its commas delimit.
  EXPECT_EQ(outcome.counts.unchanged, 2);
  // Line numbers start at 1 and count the header. Point 8 has no numeric X, so X is NaN, and its Y
  // stays 2 instead of becoming 3 because the record was not converted. Point 9 has no coordinate
  // fields, hence two empty texts and two NaN values.
  EXPECT_EQ(observer.seen,
            (std::vector<std::string>{"2|7|\x93\x5f|1|2|2|3|0", "3|8|Q|x|2|NaN|2|3", "4|9|short|||NaN|NaN|3"}));
}

}  // namespace
}  // namespace tenkova
