/*
 * Drives whole conversion runs on real files in a temporary folder and checks three things: the
 * exact sequence of display calls, the returned summary, and the bytes and names left on disk.
 * Small lambdas stand in for the two directions of the coordinate conversion, so expected output
 * can be worked out by hand and a call to the wrong direction fails the test. A request is built
 * by one of two helpers and passed with a recording display to the run, whose survey comes before
 * any converting. Failures are provoked by putting a directory where a backup belongs, or by
 * scripting an error for one file operation. One test lists a folder directly, without a run.
 */
#include "batch/RunConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "ScriptedFileOperations.h"
#include "TestFiles.h"
#include "batch/FolderListing.h"
#include "batch/RunTexts.h"
#include "common/Platform.h"

namespace tenkova {
namespace {

using testing::NamesIn;
using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;
using Calls = std::vector<std::string>;

// Returns the point unchanged but marked as a grid result, so it counts as a normal conversion
// while the coordinates stay predictable.
const PointConversion kIdentity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
// ADD_FAILURE doesn't end the test, so a point still has to be returned. The return type is
// spelled out because it cannot be deduced from an empty braced list.
const PointConversion kNeverCalled = [](double, double) -> ConvertedPoint {
  ADD_FAILURE() << "the conversion of the other direction was called";
  return {};
};

// Two lines, of which only the A01 line counts as a record; this is where the expected counts of 1
// record and 2 lines come from.
const std::string kRecords = "G00,01,x,\r\nA01,1,P1,1.000,2.000,3,\r\n";
// The run does not take the lower-case a01 line as a record, so a file with this content has
// nothing to convert.
const std::string kNoRecords = "G00,01,x,\r\na01,1,P12\r\n";

// Three digits is what the expected file contents rely on, as in 0.000. The direction is left at
// its default, which uses the first of the two conversions passed to the run.
ConversionRequest OneFile(const std::filesystem::path& path) {
  ConversionRequest request;
  request.target = Target::OneFile;
  request.simaPath = path;
  request.digits = 3;
  return request;
}

// Starts from the single-file request with an empty path so that both kinds of run share the same
// number of digits, then switches the target.
ConversionRequest Folder(const std::filesystem::path& path, bool deleteBackup = false) {
  ConversionRequest request = OneFile({});
  request.target = Target::Folder;
  request.folderPath = path;
  request.deleteBackup = deleteBackup;
  return request;
}

std::string Utf8(const std::filesystem::path& path) { return PathToUtf8(path); }

TEST(RunConversion, OneFileWithAJapaneseName) {
  TempFolder folder;
  // The name goes through PathFromUtf8 because Windows would read a plain narrow string in its
  // active code page and not as UTF-8.
  const std::filesystem::path path = folder / PathFromUtf8("現場１.sim");
  WriteBytes(path, kRecords);
  RecordingDisplay display;
  const RunSummary summary = RunConversion(OneFile(path), display, kIdentity, kNeverCalled);
  const std::string p = Utf8(path);
  // The upper end of the line range is one more than the number of lines: two lines give 0-3, with
  // positions 0, 1 and 2 reported.
  EXPECT_EQ(display.calls, (Calls{"busy on", "status " + p + " を変換中...", "repaint", "line 0-3 0", "line shown",
                                  "line 0-3 1", "line 0-3 2", "line hidden", "status " + p + " を変換しました",
                                  "busy off", "clear 0"}));
  EXPECT_EQ(summary.converted, 1);
  ASSERT_EQ(summary.files.size(), 1u);
  EXPECT_EQ(summary.files[0].status, FileStatus::Converted);
  EXPECT_EQ(summary.files[0].records, 1);
  EXPECT_EQ(summary.files[0].lines, 2);
  EXPECT_EQ(ReadBytes(folder / PathFromUtf8("現場１.BAK")), kRecords);
}

TEST(RunConversion, DirectionBindsItsConversion) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  ConversionRequest request = OneFile(folder / "a.sim");
  request.direction = Direction::JgdToTokyo;
  // Subtracting 1 makes the result differ from the input, so 1.000 and 2.000 must come out as
  // 0.000 and 1.000, while the field after them stays 3. An identity here could not show that this
  // conversion was applied.
  const PointConversion back = [](double x, double y) { return ConvertedPoint{x - 1, y - 1, ConversionMethod::Grid}; };
  RecordingDisplay display;
  RunConversion(request, display, kNeverCalled, back);
  EXPECT_EQ(ReadBytes(folder / "a.sim"), "G00,01,x,\r\nA01,1,P1,0.000,1.000,3,\r\n");
}

TEST(RunConversion, OneFileWithoutRecordsIsLeftAlone) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kNoRecords);
  RecordingDisplay display;
  const RunSummary summary = RunConversion(OneFile(folder / "a.sim"), display, kNeverCalled, kNeverCalled);
  // The message is the only call: a file without records is recognised before the busy state or
  // the status text is touched. The folder listing below shows that no backup was made either.
  EXPECT_EQ(display.calls, (Calls{"message " + std::string(run_text::kNoCoordinatesInFile)}));
  EXPECT_TRUE(summary.nothingToConvert);
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim"}));
}

TEST(RunConversion, OneFileThatCannotBeReadIsNamedAndNotCalledEmpty) {
  TempFolder folder;
  RecordingDisplay display;
  const RunSummary summary = RunConversion(OneFile(folder / "gone.sim"), display, kNeverCalled, kNeverCalled);
  // An assertion that ends the test, since the next line indexes the first call.
  ASSERT_EQ(display.calls.size(), 1u);
  EXPECT_NE(display.calls[0].find("gone.sim"), std::string::npos) << display.calls[0];
  EXPECT_EQ(summary.files.at(0).status, FileStatus::Failed);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(RunConversion, OneFileThatFailsIsNotReportedAsConverted) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  std::filesystem::create_directory(folder / "a.BAK");  // where the backup must go
  RecordingDisplay display;
  const RunSummary summary = RunConversion(OneFile(folder / "a.sim"), display, kIdentity, kNeverCalled);
  const std::string p = Utf8(folder / "a.sim");
  ASSERT_EQ(display.messages.size(), 1u);
  // The backup fails before any line is processed, so no line progress appears between the status
  // texts. The message comes after the busy state has ended, and there is no clear call as there
  // is after a successful run.
  EXPECT_EQ(display.calls, (Calls{"busy on", "status " + p + " を変換中...", "repaint",
                                  "status " + p + " を変換できませんでした", "busy off", "message " + display.messages[0]}));
  EXPECT_NE(display.messages[0].find("a.BAK"), std::string::npos);
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(ReadBytes(folder / "a.sim"), kRecords);
}

TEST(RunConversion, FolderOfThreeWithOneWithoutRecords) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  WriteBytes(folder / "b.sim", kNoRecords);
  WriteBytes(folder / "c.sim", kRecords);
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kIdentity, kNeverCalled);
  const std::string f = Utf8(folder.path());
  // The first busy pair surrounds the survey, the second the conversion. Three files give the
  // range 0-4. The position still moves to 2 for b.sim, but with no status or repaint, because the
  // survey found no records in it.
  EXPECT_EQ(display.WithoutLineCalls(),
            (Calls{"status " + f + " を調査中...", "repaint", "busy on", "busy off", "status ", "busy on", "file 0-4 0",
                   "file shown", "file 0-4 1", "status " + Utf8(folder / "a.sim") + " を変換中...", "repaint",
                   "file 0-4 2", "file 0-4 3", "status " + Utf8(folder / "c.sim") + " を変換中...", "repaint",
                   "busy off", "status 2 本のﾌｧｲﾙを変換しました", "file hidden", "clear 1"}));
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.BAK", "a.sim", "b.sim", "c.BAK", "c.sim"}));
  EXPECT_EQ(ReadBytes(folder / "b.sim"), kNoRecords);
  EXPECT_EQ(summary.converted, 2);
  ASSERT_EQ(summary.files.size(), 3u);
  // The skipped file keeps its place in the summary, so index 1 is b.sim although only two files
  // were converted.
  EXPECT_EQ(summary.files[1].status, FileStatus::NoRecords);
}

TEST(RunConversion, FolderWithNothingToConvert) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string_view message;
  };
  const Case cases[] = {
      {"empty folder", {}, run_text::kNoSimaFileInFolder},
      {"no sim file", {{"a.txt", kRecords}, {"a.sima", kRecords}, {".hidden.sim", kRecords}}, run_text::kNoSimaFileInFolder},
      {"no records", {{"a.sim", kNoRecords}, {"B.SIM", "\r\n"}}, run_text::kNoFileWithCoordinates},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    for (const auto& [name, bytes] : c.files) WriteBytes(folder / name, bytes);
    // Present in every case, even the empty folder, to show that a directory with a matching name
    // is not taken for a file. It is created before the names are noted, so it belongs to the
    // expected listing.
    std::filesystem::create_directory(folder / "sub.sim");
    const std::vector<std::string> before = NamesIn(folder.path());
    RecordingDisplay display;
    const RunSummary summary = RunConversion(Folder(folder.path()), display, kNeverCalled, kNeverCalled);
    EXPECT_EQ(display.calls, (Calls{"status " + Utf8(folder.path()) + " を調査中...", "repaint", "busy on", "busy off",
                                    "status ", "message " + std::string(c.message)}))
        << c.name;
    EXPECT_TRUE(summary.nothingToConvert);
    EXPECT_EQ(NamesIn(folder.path()), before) << c.name;
  }
}

TEST(RunConversion, FolderThatDoesNotExistHoldsNoFiles) {
  TempFolder folder;
  RecordingDisplay display;
  RunConversion(Folder(folder / "nowhere"), display, kNeverCalled, kNeverCalled);
  // A missing folder gives the same message as an existing one without matching files, not an
  // error of its own.
  EXPECT_EQ(display.messages, (std::vector<std::string>{std::string(run_text::kNoSimaFileInFolder)}));
}

TEST(FolderListing, MatchesSimFilesWhateverTheirLetterCase) {
  TempFolder folder;
  // Names that differ from each other in more than letter case: on Windows
  // "DATA.SIM" and "data.sim" would be one file.
  for (const char* name : {"DATA.SIM", "other.sim", "Mixed.Sim", "x.sima", "x.sim.txt", "sim", ".hidden.sim"}) {
    WriteBytes(folder / name, "");
  }
  std::filesystem::create_directory(folder / "dir.sim");
  const FolderListing listing = ListSimaFiles(folder.path());
  EXPECT_EQ(listing.error, "");
  std::vector<std::string> names;
  for (const auto& name : listing.names) names.push_back(name.string());
  // The order is checked too: other.sim is created before Mixed.Sim but must be listed after it.
  EXPECT_EQ(names, (std::vector<std::string>{"DATA.SIM", "Mixed.Sim", "other.sim"}));
}

TEST(RunConversion, FolderWithoutFixedLimits) {
  // More files than a table of 3001 entries, with names longer than 40.
  TempFolder folder;
  const int kFiles = 3002;
  const std::string longName(45, 'n');
  // The names are 50 to 53 characters long: 45 letters, one to four digits and the extension.
  for (int i = 0; i < kFiles; ++i) WriteBytes(folder / (longName + std::to_string(i) + ".sim"), kRecords);
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path(), true), display, kIdentity, kNeverCalled);
  EXPECT_EQ(summary.converted, kFiles);
  EXPECT_EQ(display.messages.size(), 0u);
  // The last three calls are this status, the hiding of the file progress and the clear, hence the
  // offset of 3.
  EXPECT_EQ(display.calls.at(display.calls.size() - 3), "status 3002 本のﾌｧｲﾙを変換しました");
  EXPECT_EQ(NamesIn(folder.path()).size(), static_cast<std::size_t>(kFiles));  // no backups left
}

TEST(RunConversion, FolderRunReportsAFailedFileAndGoesOn) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  WriteBytes(folder / "b.sim", kRecords);
  // Blocks the backup of a.sim only. Since a.sim comes first, the conversion of b.sim shows that
  // the run continues after a failure.
  std::filesystem::create_directory(folder / "a.BAK");
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path(), true), display, kIdentity, kNeverCalled);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find(Utf8(folder / "a.sim")), std::string::npos) << display.messages[0];
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.files.at(0).status, FileStatus::Failed);
  EXPECT_EQ(summary.files.at(1).status, FileStatus::Converted);
  const Calls calls = display.WithoutLineCalls();
  EXPECT_EQ(Calls(calls.end() - 4, calls.end()),
            (Calls{"busy off", "status 1 本のﾌｧｲﾙを変換しました (1 本は変換できませんでした)", "file hidden", "clear 1"}));
  // The a.BAK left here is the blocking directory; the backup of b.sim was deleted as requested.
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.BAK", "a.sim", "b.sim"}));
}

TEST(RunConversion, FolderRunReportsAFileItCannotSurvey) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  WriteBytes(folder / "b.sim", kRecords);
  testing::ScriptedFileOperations files;
  bool failed = false;
  files.BeforeEach([&](const std::string& operation, const std::filesystem::path& path) {
    // An empty error code lets the operation proceed. Only the first opening of b.sim fails, which
    // is the one made by the survey; a later attempt would succeed, so the unchanged file and the
    // absent backup show that the run does not try again.
    if (operation != "Open" || path.filename() != "b.sim" || failed) return std::error_code();
    failed = true;
    return std::make_error_code(std::errc::io_error);
  });
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path()), display, kIdentity, kNeverCalled, nullptr, files);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].find(Utf8(folder / "b.sim")), std::string::npos) << display.messages[0];
  const Calls calls = display.WithoutLineCalls();
  // Skips the survey's status, repaint and busy on. The survey error is shown between the two busy
  // phases, before the file progress appears, and the range 0-3 still counts both files.
  EXPECT_EQ(Calls(calls.begin() + 3, calls.begin() + 9),
            (Calls{"busy off", "status ", "message " + display.messages[0], "busy on", "file 0-3 0", "file shown"}));
  // Position 2 belongs to b.sim and is followed directly by busy off: it is passed over without a
  // status of its own, yet counted as not converted in the final text.
  EXPECT_EQ(Calls(calls.end() - 5, calls.end()),
            (Calls{"file 0-3 2", "busy off", "status 1 本のﾌｧｲﾙを変換しました (1 本は変換できませんでした)",
                   "file hidden", "clear 1"}));
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(ReadBytes(folder / "b.sim"), kRecords);
  EXPECT_FALSE(std::filesystem::exists(folder / "b.BAK"));
}

TEST(RunConversion, OneFileWithAFailedRecordKeepsItsBackupAndSaysSo) {
  TempFolder folder;
  WriteBytes(folder / "a.sim", kRecords);
  const PointConversion fail = [](double, double) {
    return ConvertedPoint{kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
  };
  ConversionRequest request = OneFile(folder / "a.sim");
  // Deletion is requested on purpose: the failed record overwrites its coordinates with -9999, so
  // the backup holds the sole copy of the originals and must outlive the request.
  request.deleteBackup = true;
  RecordingDisplay display;
  const RunSummary summary = RunConversion(request, display, fail, kNeverCalled);
  const Calls calls = display.WithoutLineCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3], "busy off");
  EXPECT_EQ(calls[calls.size() - 2], "clear 0");
  EXPECT_EQ(calls.back(), "message ﾊﾟﾗﾒｰﾀﾌｧｲﾙの格子で変換できなかった座標ﾃﾞｰﾀがあります\n\n" + Utf8(folder / "a.sim") +
                              "\n  変換失敗 (-9999 を書き込み): 1 点\n  元の座標はﾊﾞｯｸｱｯﾌﾟ " + Utf8(folder / "a.BAK") +
                              " に残しています");
  EXPECT_TRUE(summary.files.at(0).backupKept);
  EXPECT_EQ(ReadBytes(folder / "a.BAK"), kRecords);
}

TEST(RunConversion, EndOfRunMessageListsWhatTheGridDidNotConvert) {
  TempFolder folder;
  // X chooses how the stand-in conversion treats the point.
  const PointConversion byX = [](double x, double y) {
    if (x == 2) return ConvertedPoint{x, y, ConversionMethod::Fallback};
    if (x == 3) return ConvertedPoint{kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
    return ConvertedPoint{x, y, ConversionMethod::Grid};
  };
  WriteBytes(folder / "a.sim", "A01,1,P,1,0,\r\nA01,2,P,1,0,\r\n");
  WriteBytes(folder / "b.sim", "A01,1,P,1,0,\r\nA01,2,P,2,0,\r\nA01,3,P,2,0,\r\n");
  // One record for each outcome other than grid: 2 falls back, 3 fails, the question mark is not a
  // number, and the last already holds the failure value from an earlier run.
  WriteBytes(folder / "c.sim", "A01,1,P,2,0,\r\nA01,2,P,3,0,\r\nA01,3,P,?,0,\r\nA01,4,P,-9999.000,-9999.000,\r\n");
  RecordingDisplay display;
  const RunSummary summary = RunConversion(Folder(folder.path(), true), display, byX, kNeverCalled);
  EXPECT_EQ(summary.converted, 3);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.calls.back(), "message " + display.messages[0]);
  // a.sim is absent because the grid converted all of its points. b.sim is listed without a backup
  // line, since fallback results do not cause the backup to be kept.
  EXPECT_EQ(display.messages[0],
            "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの格子で変換できなかった座標ﾃﾞｰﾀがあります\n"
            "\n" +
                Utf8(folder / "b.sim") +
                "\n"
                "  3 ﾊﾟﾗﾒｰﾀ変換 (格子の範囲外、精度が低い): 2 点\n"
                "\n" +
                Utf8(folder / "c.sim") +
                "\n"
                "  3 ﾊﾟﾗﾒｰﾀ変換 (格子の範囲外、精度が低い): 1 点\n"
                "  変換失敗 (-9999 を書き込み): 1 点\n"
                "  変換できず元のまま: 1 点\n"
                "  以前の変換失敗の値 (-9999) のため元のまま: 1 点\n"
                "  元の座標はﾊﾞｯｸｱｯﾌﾟ " +
                Utf8(folder / "c.BAK") + " に残しています");
  // Converted records are rewritten with three decimals, whereas the unchanged one keeps its text,
  // so its last coordinate stays 0 and does not become 0.000.
  EXPECT_EQ(ReadBytes(folder / "c.sim"),
            "A01,1,P,2.000,0.000,\r\nA01,2,P,-9999.000,-9999.000,\r\nA01,3,P,?,0,\r\n"
            "A01,4,P,-9999.000,-9999.000,\r\n");
  EXPECT_EQ(ReadBytes(folder / "c.BAK"),
            "A01,1,P,2,0,\r\nA01,2,P,3,0,\r\nA01,3,P,?,0,\r\nA01,4,P,-9999.000,-9999.000,\r\n");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.sim", "b.sim", "c.BAK", "c.sim"}));
  const RecordCounts& c = summary.files.at(2).counts;
  // The already failed record is also included in unchanged: 0 + 1 + 1 + 2 makes the four records.
  // The message splits those 2 into 1 left as it was and 1 with the earlier failure value.
  EXPECT_EQ((std::vector<int>{c.grid, c.fallback, c.failed, c.unchanged, c.alreadyFailed}),
            (std::vector<int>{0, 1, 1, 2, 1}));
}

}  // namespace
}  // namespace tenkova
