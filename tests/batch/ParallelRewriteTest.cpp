// A run on several threads against the same run on one: for a table of files
// (line ends CR LF, LF and CR, lines that are no A01 record, records that
// cannot be taken apart or hold no number, points that fail, fall back, raise
// messages or have their heights corrected, a last line without its end) the
// converted files, backups, report rows, engine messages, every call of the
// display (line bar included) and the counts must be the same, also when the
// run is stopped part-way and for a folder of such files. The files span
// several blocks of the parallel pass; their names and some point names
// need quotes in the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "batch/ConversionWorkers.h"
#include "batch/CsvReport.h"
#include "batch/FileOperations.h"
#include "batch/FolderLocks.h"
#include "batch/OutputPattern.h"
#include "batch/RunConversion.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "tests/batch/RecordingDisplay.h"
#include "tests/batch/ScriptedFileOperations.h"
#include "tests/batch/TestFiles.h"

namespace tenkova {
namespace {

using testing::ReadBytes;
using testing::RecordingDisplay;
using testing::TempFolder;
using testing::WriteBytes;

// The engine's messages in the order shown, also among the display's calls.
class RecordingSink final : public MessageSink {
 public:
  explicit RecordingSink(std::vector<std::string>& calls) : calls_(calls) {}
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon) override {
    shown.push_back(std::string(caption) + ": " + std::string(text));
    calls_.push_back("engine " + shown.back());
  }
  std::vector<std::string> shown;

 private:
  std::vector<std::string>& calls_;
};

// A conversion of many outcomes, decided by the point alone (as the engine's
// results are): x below -1000 fails, y above 1000 falls back, a point with
// an odd whole x raises a message, every seventh corrects the height; the
// others go through the grid. It counts its calls, so that a worker's state
// is its own.
PointConversion MakeConversion(MessageSink& sink) {
  auto calls = std::make_shared<long>(0);
  return [&sink, calls](double x, double y) {
    ++*calls;
    if (x < -1000) return ConvertedPoint(kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed);
    if (static_cast<long long>(std::floor(x)) % 2 != 0) {
      sink.ShowMessage("TKY2JGD", "point " + std::to_string(x), MessageIcon::Exclamation);
    }
    ConvertedPoint point(x + 0.123456, y - 0.654321, y > 1000 ? ConversionMethod::Fallback : ConversionMethod::Grid);
    point.corrections.reached = 1;
    point.corrections.corrected = static_cast<long long>(std::fabs(y)) % 3 == 0 ? 1 : 0;
    if (static_cast<long long>(std::fabs(x)) % 7 == 0) {
      point.corrections.heightCorrected = true;
      point.corrections.heightShift = 0.0123;
    }
    return point;
  };
}

struct FileCase {
  const char* name;
  const char* lineEnd;
  int records;
  bool lastLineEnded;
};

// A SIMA file of the case's records among other lines.
std::string SimaText(const FileCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> metres(-1500, 1500);
  std::uniform_int_distribution<int> fraction(0, 9999);
  std::uniform_int_distribution<int> kind(0, 99);
  const std::string end = c.lineEnd;
  std::string text = "G00,01,parallel test," + end + "Z00,zone 9," + end + "A00," + end;
  for (int i = 1; i <= c.records; ++i) {
    const int k = kind(random);
    const std::string x = std::to_string(metres(random)) + "." + std::to_string(fraction(random));
    const std::string y = std::to_string(metres(random)) + "." + std::to_string(fraction(random));
    if (k == 0) {
      text += "A01,";  // no comma after it: cannot be taken apart
    } else if (k == 1) {
      text += "A01," + std::to_string(i) + ",P,abc," + y + ",1.0,";  // X no number
    } else if (k == 2) {
      text += "A01," + std::to_string(i) + ",P,-9999.0000,-9999.0000,1.0,";  // failed already
    } else if (k == 3) {
      text += "D00,a line of another kind,";
    } else if (k == 4) {
      text += "";  // an empty line
    } else if (k == 5) {
      text += "a01," + std::to_string(i) + ",\x93\x5f" + std::to_string(i) + "," + x + "," + y + ",";  // CP932 name
    } else if (k == 6) {
      text +=
          "A01," + std::to_string(i) + ",\"P" + std::to_string(i) + "\"," + x + "," + y + ",";  // quoted in the report
    } else {
      text += "A01," + std::to_string(i) + ",P" + std::to_string(i) + "," + x + "," + y + "," +
              std::to_string(fraction(random)) + ".25,";
    }
    text += end;
  }
  text += "A99,";
  if (c.lastLineEnded) text += end;
  return text;
}

// What a run leaves and says.
struct RunTrace {
  std::vector<std::string> files;  // each file's bytes, then its backup's
  std::vector<std::string> display;
  std::vector<std::string> messages;
  std::string report;
  std::vector<std::string> counts;
  bool operator==(const RunTrace&) const = default;
};

// The first call where two long sequences differ (a diff of the whole
// would take more memory than the machine has).
void ExpectSameCalls(const std::vector<std::string>& many, const std::vector<std::string>& one) {
  if (many == one) return;
  std::size_t k = 0;
  while (k < many.size() && k < one.size() && many[k] == one[k]) ++k;
  ADD_FAILURE() << "the calls differ from call " << k << " of " << many.size() << " against " << one.size() << ": "
                << (k < many.size() ? many[k] : "(none)") << " against " << (k < one.size() ? one[k] : "(none)");
}

// The display's calls but its stop questions, and how many those were.
std::vector<std::string> WithoutStopQuestions(const std::vector<std::string>& calls) {
  std::vector<std::string> kept;
  for (const std::string& call : calls) {
    if (call != "stop?") kept.push_back(call);
  }
  kept.push_back(std::to_string(calls.size() - kept.size()) + " stop questions");
  return kept;
}

// Each part of a run compared on its own, so that a failure names the part.
// A folder run on several threads asks the stop questions of one thread in
// the same order, each file's before the file is replaced, but may ask them
// before the display calls of the files before it: the calls are compared
// without them, and their number.
void ExpectSameRun(const RunTrace& many, const RunTrace& one) {
  EXPECT_EQ(many.files, one.files);
  ExpectSameCalls(WithoutStopQuestions(many.display), WithoutStopQuestions(one.display));
  EXPECT_EQ(many.messages, one.messages);
  EXPECT_EQ(many.report, one.report);
  EXPECT_EQ(many.counts, one.counts);
}

// A display that asks to stop at its n-th stop question (0: never).
class StoppingDisplay final : public RecordingDisplay {
 public:
  explicit StoppingDisplay(int stopAt) : stopAt_(stopAt) {}
  bool StopRequested() override {
    calls.push_back("stop?");
    return ++asked_ == stopAt_;
  }

 private:
  int stopAt_;
  int asked_ = 0;
};

// withReport: the run writes a report (an observer of every record);
// without it the workers hand back only what the counts need.
// failConvertedWrite: the write of the converted contents that fails as on a
// full disk (the n-th write to the second file written, the first being the
// backup's copy); 0: none.
// olderBackups: every file has a backup from an earlier run already.
RunTrace RunOn(const std::vector<std::string>& texts, int jobs, bool folder, int stopAt, bool withReport = true,
               int failConvertedWrite = 0, bool olderBackups = false) {
  TempFolder temp;
  std::vector<std::filesystem::path> paths;
  const auto backupOf = [](const std::filesystem::path& path) {
    return std::filesystem::path(path).replace_extension(".BAK");
  };
  for (std::size_t k = 0; k < texts.size(); ++k) {
    std::string name = std::to_string(k);
    name.insert(0, "f,");  // quoted in the report
    name.append(".sim");
    paths.push_back(temp / name);
    WriteBytes(paths.back(), texts[k]);
    if (olderBackups) WriteBytes(backupOf(paths.back()), "older " + std::to_string(k));
  }
  ConversionRequest request;
  request.zone = 9;
  request.digits = 3;
  request.target = folder ? Target::Folder : Target::OneFile;
  request.simaPath = paths.front();
  request.folderPath = temp.path();
  request.chain.grids.push_back({"quake.par", "header\n", true});
  StoppingDisplay display(stopAt);
  RecordingSink sink(display.calls);
  const PointConversion serial = MakeConversion(sink);
  ParallelConversions parallel;
  parallel.jobs = jobs;
  parallel.filesAtOnce = true;
  parallel.make = [](Direction, MessageSink& messages) { return MakeConversion(messages); };
  parallel.messages = &sink;
  const std::filesystem::path reportPath = temp / "report.csv";
  std::FILE* reportFile = OpenFile(reportPath, "wb");
  EXPECT_NE(reportFile, nullptr);
  CsvReport report(reportFile, reportPath, OutputPattern(request.digits), &request.chain);
  // Scripted only for a failing write (it writes its calls down on one
  // thread: a folder's files are rewritten on several).
  FileOperations plainFiles;
  testing::ScriptedFileOperations scriptedFiles;
  FileOperations& files = failConvertedWrite > 0 ? scriptedFiles : plainFiles;
  std::vector<std::filesystem::path> written;  // the files written to, in the order of their first write
  int convertedWrites = 0;
  if (failConvertedWrite > 0) {
    scriptedFiles.BeforeEach([&](const std::string& operation, const std::filesystem::path& path) {
      if (operation != "Write") return std::error_code();
      if (std::find(written.begin(), written.end(), path) == written.end()) written.push_back(path);
      if (written.size() < 2 || path != written[1]) return std::error_code();
      return ++convertedWrites == failConvertedWrite ? std::make_error_code(std::errc::no_space_on_device)
                                                     : std::error_code();
    });
  }
  FolderLocks locks;
  const RunSummary summary =
      RunConversion(request, display, serial, serial, withReport ? &report : nullptr, files, locks, parallel);
  EXPECT_TRUE(report.Finish());
  RunTrace trace;
  for (const std::filesystem::path& path : paths) {
    trace.files.push_back(ReadBytes(path));
    const std::filesystem::path backup = backupOf(path);
    trace.files.push_back(std::filesystem::exists(backup) ? ReadBytes(backup) : "(no backup)");
    std::filesystem::path aside = backup;
    aside += ".1";
    if (olderBackups) trace.files.push_back(std::filesystem::exists(aside) ? ReadBytes(aside) : "(none aside)");
  }
  // Paths differ from run to run: the report and texts are compared without
  // the folder.
  const std::string folderText = PathToUtf8(temp.path());
  const auto withoutFolder = [&](std::string text) {
    std::string kept;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(folderText, from)) != std::string::npos; from = at + folderText.size()) {
      kept.append(text, from, at - from);
    }
    kept.append(text, from, std::string::npos);
    return kept;
  };
  for (const std::string& call : display.calls) trace.display.push_back(withoutFolder(call));
  trace.messages = sink.shown;
  trace.report = withoutFolder(ReadBytes(reportPath));
  for (const FileOutcome& file : summary.files) {
    const RecordCounts& c = file.counts;
    trace.counts.push_back(withoutFolder(PathToUtf8(file.path)) + " " + std::to_string(static_cast<int>(file.status)) +
                           " " + std::to_string(c.grid) + " " + std::to_string(c.fallback) + " " +
                           std::to_string(c.failed) + " " + std::to_string(c.unchanged) + " " +
                           std::to_string(c.alreadyFailed) + " " + std::to_string(c.corrections[0].corrected) + " " +
                           std::to_string(c.corrections[0].outside) + " " + std::to_string(c.heightsCorrected) + " " +
                           std::to_string(c.heightsNotNumber) + " " + withoutFolder(file.error));
  }
  // Nothing else is left in the folder (no temporary file, no second backup).
  std::size_t names = 0;
  for ([[maybe_unused]] const auto& name : std::filesystem::directory_iterator(temp.path())) ++names;
  trace.counts.push_back("names " + std::to_string(names));
  return trace;
}

constexpr FileCase kCases[] = {
    {"CR LF, several blocks", "\r\n", 30000, true},
    {"LF, last line without its end", "\n", 20000, false},
    {"CR alone", "\r", 17000, true},
    {"smaller than a block", "\r\n", 500, true},
    {"exactly two blocks of lines", "\r\n", 8192 * 2 - 4, true},
};

TEST(ParallelRewrite, OneFileIsTheSameOnAnyNumberOfThreads) {
  unsigned seed = 1;
  for (const FileCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> texts{SimaText(c, seed++)};
    for (const bool withReport : {true, false}) {
      SCOPED_TRACE(withReport ? "with a report" : "without a report");
      const RunTrace one = RunOn(texts, 1, false, 0, withReport);
      EXPECT_FALSE(one.messages.empty());
      for (const int jobs : {2, 3, 8}) {
        SCOPED_TRACE(jobs);
        const RunTrace many = RunOn(texts, jobs, false, 0, withReport);
        ExpectSameRun(many, one);
      }
    }
  }
}

// A file large enough that its two copies and the report are forced to the
// disk while they are still being written (every 8 MiB, on a thread of their
// own): the same bytes, report and counts on one thread and on several, and
// nothing left behind.
TEST(ParallelRewrite, LargeFileForcedToTheDiskWhileWrittenIsTheSameOnAnyNumberOfThreads) {
  const FileCase large{"large", "\r\n", 260000, true};
  const std::vector<std::string> texts{SimaText(large, 29)};
  ASSERT_GT(texts[0].size(), std::size_t{9} << 20);
  const RunTrace one = RunOn(texts, 1, false, 0, true);
  EXPECT_GT(one.report.size(), std::size_t{9} << 20);
  EXPECT_NE(one.files[0], texts[0]);
  EXPECT_EQ(one.files[1], texts[0]);  // the backup
  ExpectSameRun(RunOn(texts, 4, false, 0, true), one);
}

// A full disk under the converted contents: the run ends at the same line
// with the same report rows, message and counts, whichever write fails (the
// first, others inside the first block of lines, after it and in a later
// one, where bytes of the block before are still to be written).
TEST(ParallelRewrite, FailedWriteEndsAtTheSameLineOnAnyNumberOfThreads) {
  const std::vector<std::string> texts{SimaText(kCases[0], 11)};
  for (const int failAt : {1, 2, 6, 7, 12}) {
    SCOPED_TRACE(failAt);
    const RunTrace one = RunOn(texts, 1, false, 0, true, failAt);
    EXPECT_EQ(one.files[0], texts[0]);  // failed: the file as it was
    EXPECT_NE(one.counts[0].find("変換後の内容を書き込めない"), std::string::npos) << one.counts[0];
    EXPECT_FALSE(one.report.empty());
    for (const int jobs : {2, 4}) {
      SCOPED_TRACE(jobs);
      EXPECT_EQ(RunOn(texts, jobs, false, 0, true, failAt), one);
    }
  }
}

TEST(ParallelRewrite, StoppedPartWayIsTheSameOnAnyNumberOfThreads) {
  const std::vector<std::string> texts{SimaText(kCases[0], 7)};
  // The first question, one inside the first block, one after it, the last.
  for (const int stopAt : {1, 2, 3, 8}) {
    SCOPED_TRACE(stopAt);
    const RunTrace one = RunOn(texts, 1, false, stopAt);
    EXPECT_EQ(one.files[0], texts[0]);  // stopped: the file as it was
    const RunTrace many = RunOn(texts, 4, false, stopAt);
    EXPECT_EQ(many, one);
  }
}

TEST(ParallelRewrite, FolderIsTheSameOnAnyNumberOfThreads) {
  std::vector<std::string> texts;
  unsigned seed = 11;
  for (const FileCase& c : kCases) texts.push_back(SimaText(c, seed++));
  texts.push_back("G00,no records,\r\n");
  const RunTrace one = RunOn(texts, 1, true, 0);
  const RunTrace many = RunOn(texts, 4, true, 0);
  ExpectSameRun(many, one);
}

// Many small files, converted several at a time, and a long one among them
// converted in blocks: the same as one after the other.
TEST(ParallelRewrite, FolderOfSmallFilesIsTheSameOnAnyNumberOfThreads) {
  std::vector<std::string> texts;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int k = 0; k < 24; ++k) {
    const FileCase c{"small", ends[k % 3], 40 + 37 * k, k % 5 != 0};
    texts.push_back(SimaText(c, 100u + static_cast<unsigned>(k)));
    if (k == 9) texts.push_back(SimaText(kCases[2], 99));
    if (k == 15) texts.push_back("G00,no records,\r\n");
  }
  const RunTrace one = RunOn(texts, 1, true, 0);
  for (const int jobs : {3, 8}) {
    SCOPED_TRACE(jobs);
    const RunTrace many = RunOn(texts, jobs, true, 0);
    ExpectSameRun(many, one);
  }
}

// Stopped while files are converted several at a time, at any question:
// the files before the stop converted and the rest exactly as they were (no
// backup left), with the same display calls, report rows, messages and
// counts as one thread stopped at the same question. Most files are small
// (one question inside, at their first line), some have a second question
// (line 4096), one is converted in blocks (three); the run on 4 threads has
// up to 32 files under way, on 8 up to 64.
TEST(ParallelRewrite, FolderStoppedIsTheSameOnAnyNumberOfThreads) {
  constexpr int kFiles = 90;
  std::vector<std::string> texts;
  for (int k = 0; k < kFiles; ++k) {
    const int records = k == 40 ? 9000 : k % 9 == 4 ? 5000 : 60;
    texts.push_back(SimaText({"small", "\r\n", records, true}, 300u + static_cast<unsigned>(k)));
  }
  // The survey asks once per file; then each file once before it and at
  // its lines 0, 4096, 8192. The first question after the survey, the first
  // file's own, questions among the files under way and past them, the
  // second question of a longer file (the 5th), questions around the file
  // converted in blocks, some of the last files'.
  for (const int after : {1, 2, 3, 13, 14, 40, 80, 81, 82, 83, 84, 150, 190}) {
    SCOPED_TRACE(after);
    const RunTrace one = RunOn(texts, 1, true, kFiles + after);
    const auto stopped = [](const std::string& call) { return call.rfind("status 変換を中止しました: ", 0) == 0; };
    EXPECT_NE(std::find_if(one.display.begin(), one.display.end(), stopped), one.display.end());
    for (const int jobs : {4, 8}) {
      SCOPED_TRACE(jobs);
      ExpectSameRun(RunOn(texts, jobs, true, kFiles + after), one);
    }
  }
}

// Files with backups from an earlier run, stopped part-way: a file left as
// it was keeps its older backup under the backup's name, as on one thread;
// a converted one has its new backup and the older one beside it.
TEST(ParallelRewrite, FolderStoppedKeepsOlderBackupsInPlace) {
  constexpr int kFiles = 50;
  std::vector<std::string> texts;
  for (int k = 0; k < kFiles; ++k) texts.push_back(SimaText({"small", "\r\n", 40, true}, 700u + static_cast<unsigned>(k)));
  for (const int after : {2, 21, 60}) {
    SCOPED_TRACE(after);
    const RunTrace one = RunOn(texts, 1, true, kFiles + after, true, 0, true);
    EXPECT_EQ(one.files[3 * (kFiles - 1) + 1], "older " + std::to_string(kFiles - 1));  // the last file not converted
    EXPECT_EQ(one.files[3 * (kFiles - 1) + 2], "(none aside)");
    ExpectSameRun(RunOn(texts, 8, true, kFiles + after, true, 0, true), one);
  }
}

// A line too long for the reader ends the file's pass at that line, with the
// same message, rows and messages before it.
TEST(ParallelRewrite, TooLongLineEndsTheSameWay) {
  std::string text = SimaText(kCases[0], 3);
  const std::size_t middle = text.find("\r\n", text.size() / 2) + 2;
  text.insert(middle, std::string(kMaxLineBytes + 10, 'x') + "\r\n");
  const std::vector<std::string> texts{text};
  const RunTrace one = RunOn(texts, 1, false, 0);
  EXPECT_EQ(one.files[0], text);
  EXPECT_EQ(RunOn(texts, 4, false, 0), one);
}

}  // namespace
}  // namespace tenkova
