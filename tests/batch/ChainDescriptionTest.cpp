/*
 * Checks two text results of a conversion chain: the method text that joins one word per step with
 * "+", and a grid header made readable for display. It then checks how a record line is rewritten
 * when a chain also corrects heights. Chain and Steps build the small inputs for the first check;
 * the last one feeds RewriteRecord a made-up conversion, so no parameter file is read.
 */
#include <gtest/gtest.h>

#include "batch/ChainDescription.h"
#include "batch/OutputPattern.h"
#include "batch/RecordRewrite.h"

namespace tenkova {
namespace {

// Only the second grid gets true as its third field, so a chain of two grids holds both settings.
ChainDescription Chain(bool datumShift, int grids) {
  ChainDescription chain;
  chain.datumShift = datumShift;
  for (int k = 0; k < grids; ++k) chain.grids.push_back({std::filesystem::path("g.par"), "", k == 1});
  return chain;
}

// Bit k of reached and corrected belongs to grid k, counted from 0, and failed is a grid's index
// or -1 for none. Steps(0b11, 0b10, 0) says both grids were reached, grid 1 corrected and grid 0
// failed.
CorrectionSteps Steps(unsigned reached, unsigned corrected, int failed = -1) {
  CorrectionSteps steps;
  steps.reached = static_cast<std::uint16_t>(reached);
  steps.corrected = static_cast<std::uint16_t>(corrected);
  steps.failed = static_cast<std::int8_t>(failed);
  return steps;
}

// With a datum shift its word comes first, then the grids in order. A Failed method is blamed on
// the grid that failed names, leaving the shift "skipped"; with -1 the shift itself is "failed".
// Without a shift there is no leading word, and a failure before any grid gives a single "failed".
TEST(ChainDescription, MethodTextNamesEveryStepInChainOrder) {
  const struct {
    const char* expected;
    bool datumShift;
    int grids;
    ConversionMethod method;
    CorrectionSteps steps;
  } cases[] = {
      {"grid", true, 0, ConversionMethod::Grid, {}},
      {"fallback", true, 0, ConversionMethod::Fallback, {}},
      {"failed", true, 0, ConversionMethod::Failed, {}},
      {"grid+corrected+outside", true, 2, ConversionMethod::Grid, Steps(0b11, 0b01)},
      {"fallback+outside+outside", true, 2, ConversionMethod::Fallback, Steps(0b11, 0)},
      // the way back: the TKY2JGD inverse failed after both grids
      {"failed+corrected+corrected", true, 2, ConversionMethod::Failed, Steps(0b11, 0b11)},
      // the way back: the last grid's inverse failed first
      {"skipped+skipped+failed", true, 2, ConversionMethod::Failed, Steps(0b10, 0, 1)},
      {"skipped+failed+corrected", true, 2, ConversionMethod::Failed, Steps(0b11, 0b10, 0)},
      // an absurd input failed before any step
      {"failed+skipped+skipped", true, 2, ConversionMethod::Failed, Steps(0, 0)},
      {"corrected+outside", false, 2, ConversionMethod::NoDatumShift, Steps(0b11, 0b01)},
      {"skipped+failed", false, 2, ConversionMethod::Failed, Steps(0b10, 0, 1)},
      {"failed", false, 2, ConversionMethod::Failed, Steps(0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MethodText(c.method, c.steps, Chain(c.datumShift, c.grids)), c.expected);
  }
}

TEST(ChainDescription, HeaderTextForDisplay) {
  EXPECT_EQ(HeaderDisplayText("JGD2000 -> JGD2011  \r\nMeshCode dB dL\n\n \n"), "JGD2000 -> JGD2011\nMeshCode dB dL");
  // CP932 "東北地方太平洋沖地震" is shown as UTF-8.
  EXPECT_EQ(HeaderDisplayText("\x93\x8c\x96\x6b\x92\x6e\x95\xfb\x91\xbe\x95\xbd\x97\x6d\x89\xab\x92\x6e\x90\x6b\n"),
            "東北地方太平洋沖地震");
  EXPECT_EQ(HeaderDisplayText("東北\n"), "東北");  // UTF-8 already
  // ESC and DEL each become "?", while the printable rest of the escape sequence stays.
  EXPECT_EQ(HeaderDisplayText("a\x1b[31mred\x7f\n"), "a?[31mred?");
  // Neither UTF-8 nor CP932 throughout: the bytes that are no character as U+FFFD.
  EXPECT_EQ(HeaderDisplayText("\x93\x8c\x96\x6b \x80\n"), "東北 \xef\xbf\xbd");
}

// The record rewrite with a chain: the height field, and X and Y kept as
// they were where no step moved the point.
TEST(ChainDescription, RecordRewriteCorrectsHeightAndKeepsUnmovedTexts) {
  const NumberPattern pattern = OutputPattern(3);
  // The flags are captured by value because the returned closure outlives this call's parameters.
  const auto conversion = [](bool kept, bool height) {
    return PointConversion([kept, height](double x, double y) {
      ConvertedPoint p(x + 1, y + 1, kept ? ConversionMethod::NoDatumShift : ConversionMethod::Grid);
      if (kept) {
        p.x = x;
        p.y = y;
        p.planeKept = true;
      }
      // The shift is set even when heightCorrected is false, so the unchanged 12.345 shows that
      // the flag decides.
      p.corrections.reached = 1;
      p.corrections.corrected = 1;
      p.corrections.heightCorrected = height;
      p.corrections.heightShift = -0.1234;
      return p;
    });
  };
  // 12.345 - 0.1234 = 12.2216 is written 12.222. A height of 12 gives 11.8766, expected as 12
  // again: it keeps its own lack of decimals, yet counts as Corrected. An empty or absent height
  // leaves the rest of the line intact.
  const struct {
    const char* line;
    bool kept, height;
    const char* expected;
    HeightOutcome outcome;
  } cases[] = {
      {"A01,1,P1,10.5,20.25,12.345,", false, true, "A01,1,P1,11.500,21.250,12.222,", HeightOutcome::Corrected},
      {"A01,1,P1,10.5,20.25,12.345,", true, true, "A01,1,P1,10.5,20.25,12.222,", HeightOutcome::Corrected},
      {"A01,1,P1,10.5,20.25,12.345,", true, false, "A01,1,P1,10.5,20.25,12.345,", HeightOutcome::NotCorrected},
      {"A01,1,P1,10.5,20.25,12", false, true, "A01,1,P1,11.500,21.250,12", HeightOutcome::Corrected},
      {"A01,1,P1,10.5,20.25,,X,", false, true, "A01,1,P1,11.500,21.250,,X,", HeightOutcome::NotANumber},
      {"A01,1,P1,10.5,20.25,", false, true, "A01,1,P1,11.500,21.250,", HeightOutcome::NotANumber},
  };
  for (const auto& c : cases) {
    std::string out;
    const RecordRewrite r = RewriteRecord(c.line, pattern, conversion(c.kept, c.height), out);
    EXPECT_EQ(out, c.expected) << c.line;
    EXPECT_EQ(r.height, c.outcome) << c.line;
    EXPECT_EQ(r.planeKept, c.kept);
  }
}

}  // namespace
}  // namespace tenkova
