/*
 * Checks how the choices of the window become a conversion request, or a refusal with one message.
 * Each test starts from a setup that passes, breaks or changes single choices, and compares both
 * the returned request and the exact list of texts the prompt received. The prompt stands in for
 * the user: it records messages and questions in one list and answers each question with a preset
 * value. Files are real ones in a temporary folder, since the check looks at whether they exist.
 */
#include "batch/RequestCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"

namespace tenkova {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// Messages and confirmations share one list, told apart by their prefix, so a test comparing the
// whole list also notices a text too many. The answer is yes unless a test changes it.
class RecordingPrompt : public RequestPrompt {
 public:
  void ShowMessage(std::string_view text) override { shown.push_back(std::string("message ").append(text)); }
  bool Confirm(std::string_view text) override {
    shown.push_back(std::string("confirm ").append(text));
    return answer;
  }
  bool answer = true;
  std::vector<std::string> shown;
};

std::string Message(std::string_view text) { return std::string("message ").append(text); }

// A request that passes, with files made in a temporary folder.
struct RequestSetup {
  // The leading blank in the digits text is deliberate input: it must be read as 4, as the
  // accepted request shows.
  RequestSetup() {
    WriteBytes(folder / "TKY2JGD.par", "header\r\n");
    WriteBytes(folder / "site1.sim", "A01,1,P,1,2,\r\n");
    input.target = Target::OneFile;
    input.parameterPath = folder / "TKY2JGD.par";
    input.zonePosition = 9;
    input.digitsText = " 4";
    input.simaPath = folder / "site1.sim";
    input.folderPath = folder.path();
  }
  TempFolder folder;
  RequestInput input;
  RecordingPrompt prompt;
};

TEST(CheckRequest, AcceptedRequestIsFilledIn) {
  RequestSetup s;
  s.input.direction = Direction::JgdToTokyo;
  s.input.deleteBackup = true;
  const std::optional<ConversionRequest> request = CheckRequest(s.input, s.prompt);
  ASSERT_TRUE(request);
  EXPECT_TRUE(s.prompt.shown.empty());
  EXPECT_EQ(request->direction, Direction::JgdToTokyo);
  EXPECT_EQ(request->zone, 9);
  EXPECT_EQ(request->digits, 4);
  EXPECT_EQ(request->target, Target::OneFile);
  EXPECT_EQ(request->parameterPath, s.folder / "TKY2JGD.par");
  EXPECT_EQ(request->simaPath, s.folder / "site1.sim");
  EXPECT_EQ(request->folderPath, s.folder.path());
  EXPECT_TRUE(request->deleteBackup);
}

// The choices are broken from the last one checked to the first, and earlier damage is left in
// place. Each new refusal must therefore win over all those still pending, which fixes the order
// as target, parameter file, zone, digits, SIMA file.
TEST(CheckRequest, RefusalsComeInTheirOrder) {
  // Each step breaks one more choice; the first broken one is reported.
  RequestSetup s;
  const auto refusal = [&s]() {
    // Cleared on each call, so the returned list holds the texts of this check alone and a second
    // message would fail the comparison.
    s.prompt.shown.clear();
    EXPECT_FALSE(CheckRequest(s.input, s.prompt));
    return s.prompt.shown;
  };
  using Shown = std::vector<std::string>;
  s.input.simaPath = s.folder / "missing.sim";
  EXPECT_EQ(refusal(), Shown{Message(request_text::kNoSimaFile)});
  s.input.digitsText = "abc";
  EXPECT_EQ(refusal(), Shown{Message(request_text::kBadDigits)});
  s.input.zonePosition = 0;
  EXPECT_EQ(refusal(), Shown{Message(request_text::kNoZone)});
  s.input.parameterPath = s.folder / "moved.par";
  EXPECT_EQ(refusal(), Shown{Message(request_text::kNoParameterFile)});
  s.input.target.reset();
  EXPECT_EQ(refusal(), Shown{Message(request_text::kNoTarget)});
}

TEST(CheckRequest, ZonePositionMustNameAZone) {
  // Valid positions run from 1 to 19; the two loops test both ends and the values just outside
  // them.
  for (int position : {-1, 0, 20}) {
    RequestSetup s;
    s.input.zonePosition = position;
    EXPECT_FALSE(CheckRequest(s.input, s.prompt));
    EXPECT_EQ(s.prompt.shown, std::vector<std::string>{Message(request_text::kNoZone)}) << position;
  }
  for (int position : {1, 19}) {
    RequestSetup s;
    s.input.zonePosition = position;
    EXPECT_TRUE(CheckRequest(s.input, s.prompt)) << position;
  }
}

struct DigitsCase {
  const char* text;
  int digits;  // 0: refused as not valid
  bool asks;   // the confirmation for more than four decimals
};

// The text is rounded to a whole number first, halves going to the even neighbour, and the result
// must lie from 2 to 6. So 4.5 gives 4 and 3.5 also gives 4, 1.5 is accepted as 2 and 6.5 as 6,
// while 1.4 becomes 1 and is refused. The question depends on the rounded value: 4.5 does not ask,
// 5.5 becomes 6 and does. Blanks and a plus sign are allowed, an exponent is not.
TEST(CheckRequest, DigitsText) {
  const DigitsCase cases[] = {
      {" 4", 4, false}, {"2", 2, false},  {"4.5", 4, false}, {"3.5", 4, false}, {"5.5", 6, true}, {"5", 5, true},
      {"6", 6, true},   {" +6 ", 6, true}, {"1.5", 2, false}, {"6.5", 6, true},  {"7", 0, false}, {"1", 0, false},
      {"-3", 0, false}, {"300", 0, false}, {"abc", 0, false}, {"", 0, false},   {"4e0", 0, false}, {"1.4", 0, false},
  };
  for (const DigitsCase& c : cases) {
    RequestSetup s;
    s.input.digitsText = c.text;
    const std::optional<ConversionRequest> request = CheckRequest(s.input, s.prompt);
    if (c.digits == 0) {
      EXPECT_FALSE(request) << c.text;
      EXPECT_EQ(s.prompt.shown, std::vector<std::string>{Message(request_text::kBadDigits)}) << c.text;
      continue;
    }
    ASSERT_TRUE(request) << c.text;
    EXPECT_EQ(request->digits, c.digits) << c.text;
    // With the answer left at yes, an accepted request has shown either this one question or
    // nothing.
    const std::vector<std::string> asked{std::string("confirm ").append(request_text::kManyDigits)};
    EXPECT_EQ(s.prompt.shown, c.asks ? asked : std::vector<std::string>{}) << c.text;
  }
}

TEST(CheckRequest, CancelledConfirmationRefusesSilently) {
  RequestSetup s;
  s.input.digitsText = "5";
  // The question comes before the file check. If a no did not end the check at once, the message
  // about the missing file would follow in the list.
  s.input.simaPath = s.folder / "missing.sim";  // would be the next refusal
  s.prompt.answer = false;
  EXPECT_FALSE(CheckRequest(s.input, s.prompt));
  EXPECT_EQ(s.prompt.shown, std::vector<std::string>{std::string("confirm ").append(request_text::kManyDigits)});
}

// Pins the wording byte for byte, with CR LF between the lines and no line break at the end.
TEST(CheckRequest, ConfirmationTextHasTwoLines) {
  EXPECT_EQ(request_text::kManyDigits,
            "国土地理院技術資料では、小数以下 4 桁までしか保証されていません\r\n"
            "表記桁数のみ指定桁に合わせます。よろしいですか？");
}

TEST(CheckRequest, FolderTargetNeedsAPathButNotAnExistingFolder) {
  RequestSetup s;
  s.input.target = Target::Folder;
  // The SIMA path stays empty through both halves of the test, so the acceptance below also shows
  // that a folder request does not need one.
  s.input.simaPath.clear();
  s.input.folderPath.clear();
  EXPECT_FALSE(CheckRequest(s.input, s.prompt));
  EXPECT_EQ(s.prompt.shown, std::vector<std::string>{Message(request_text::kNoFolder)});

  s.prompt.shown.clear();
  s.input.folderPath = s.folder / "no such folder";
  const std::optional<ConversionRequest> request = CheckRequest(s.input, s.prompt);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->target, Target::Folder);
  EXPECT_TRUE(s.prompt.shown.empty());
}

// An empty file counts, as its length is readable even though it is 0. A folder, an empty path and
// a path that runs through a file all give false rather than an exception.
TEST(FileExist, OnlyFilesWhoseLengthCanBeRead) {
  TempFolder folder;
  WriteBytes(folder / "empty.sim", "");
  WriteBytes(folder / "a.par", "x");
  EXPECT_TRUE(FileExist(folder / "empty.sim"));
  EXPECT_TRUE(FileExist(folder / "a.par"));
  EXPECT_FALSE(FileExist(folder / "missing.par"));
  EXPECT_FALSE(FileExist(folder.path()));
  EXPECT_FALSE(FileExist(""));
  EXPECT_FALSE(FileExist(folder / "a.par" / "under a file"));
}

}  // namespace
}  // namespace tenkova
