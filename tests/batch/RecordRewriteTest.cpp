#include "batch/RecordRewrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "batch/ConversionRequest.h"
#include "batch/OutputPattern.h"

namespace tenkova {
namespace {

const PointConversion kIdentity = [](double x, double y) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };

std::string Rewritten(std::string_view line, int digits, const PointConversion& conversion = kIdentity) {
  const NumberPattern pattern = OutputPattern(digits);
  std::string out = "kept:";  // the rewrite appends; what was there stays
  RewriteRecord(line, pattern, conversion, out);
  EXPECT_EQ(out.substr(0, 5), "kept:");
  return out.substr(5);
}

struct RecordCase {
  const char* name;
  std::string line;
  int digits;
  std::string expected;
};

class RecordRewriteTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordRewriteTable, IdentityConversion) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(Rewritten(c.line, c.digits), c.expected);
}

// The record layout, with the identity as the conversion.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordRewriteTable,
    ::testing::Values(
        RecordCase{"same_text", "A01,1,P1,-12345.678,23456.789,12.345,", 3, "A01,1,P1,-12345.678,23456.789,12.345,"},
        RecordCase{"half_away_and_filled", "A01,1,P1,-12345.6785,23456.7,12.345,", 3,
                   "A01,1,P1,-12345.679,23456.700,12.345,"},
        RecordCase{"lower_case_tag_empty_fields", "a01,7,,0.25,-0.5,,", 3, "a01,7,,0.250,-0.500,,"},
        RecordCase{"no_comma_after_y", "A01,1,P1,-12345.678,23456.789", 3, "A01,1,P1,-12345.678,23456.789"},
        RecordCase{"fourth_comma_missing", "A01,1,P1,5", 3, "A01,1,P1,5"},
        RecordCase{"shorter_than_ten", "A01,1,P1", 3, "A01,1,P1"},
        RecordCase{"other_tag", "A02,1,P1,1,2,3,", 3, "A02,1,P1,1,2,3,"},
        RecordCase{"tag_with_more_digits_passes", "A011,1,P,1,2,", 2, "A011,1,P,1.00,2.00,"},
        RecordCase{"blanks_around_numbers", "A01,1,P, 1.5 ,\t-2 ,", 4, "A01,1,P,1.5000,-2.0000,"},
        RecordCase{"big_value_all_digits", "A01,1,P,123456789.5,0,", 4, "A01,1,P,123456789.5000,0.0000,"},
        RecordCase{"tail_kept_byte_for_byte", "A01,1,P,1,2,\xff\x81,x,,", 2, "A01,1,P,1.00,2.00,\xff\x81,x,,"},
        // X or Y not a number: the record stays as it was.
        RecordCase{"empty_x", "A01,1,P1,,23456.789,1,", 3, "A01,1,P1,,23456.789,1,"},
        RecordCase{"letters_in_y", "A01,1,P1,1.0,abc,1,", 3, "A01,1,P1,1.0,abc,1,"},
        RecordCase{"exponent_is_no_number", "A01,1,P1,1e3,2,1,", 3, "A01,1,P1,1e3,2,1,"},
        // CP932 point names: a double-byte character counts once, and its
        // trail byte may look like any ASCII byte but a comma.
        RecordCase{"cp932_name_kept", "A01,1,\x93\x5f\x82\x50,1,2,", 2, "A01,1,\x93\x5f\x82\x50,1.00,2.00,"},
        RecordCase{"cp932_number_and_trail_byte_0x5c", "A01,\x93\x5f,\x95\x5c,1,2,", 2,
                   "A01,\x93\x5f,\x95\x5c,1.00,2.00,"}),
    [](const ::testing::TestParamInfo<RecordCase>& param) { return std::string(param.param.name); });

TEST(RecordRewrite, DoubleByteCharactersCountOnceForTheTenCharacterTest) {
  // "A01," + 3 double-byte characters + ",1,2,": 12 characters, 15 bytes.
  EXPECT_TRUE(IsA01Record("A01,\x93\x5f\x93\x5f\x93\x5f,1,2,"));
  // "A01,,,,," + one double-byte character: 9 characters in 10 bytes.
  EXPECT_FALSE(IsA01Record("A01,,,,,\x93\x5f"));
  EXPECT_TRUE(IsA01Record("A01,,,,,,\x93\x5f"));
  EXPECT_FALSE(IsA01Record("\x82\x60\x30\x31,,,,,,,,,"));  // a full-width letter first
}

TEST(RecordRewrite, FourDecimalPatternExamples) {
  const PointConversion give = [](double, double) {
    return ConvertedPoint{-12345.67895, 123456789.5, ConversionMethod::Grid};
  };
  EXPECT_EQ(Rewritten("A01,1,P,0,0,", 4, give), "A01,1,P,-12345.6790,123456789.5000,");
}

// The rewritten record holds exactly the texts the output pattern's
// reference path gives, whatever path the pattern takes: every number of
// decimals, on converted values spread over a zone, decimal halves of the
// written place and the doubles beside them, values beyond the zones and
// results that round to zero.
TEST(RecordRewrite, WrittenFieldsAreTheReferenceTexts) {
  std::mt19937_64 random(613);
  std::uniform_real_distribution<double> zone(-300000, 300000);
  std::uniform_int_distribution<std::int64_t> units(-300000000000LL, 300000000000LL);
  for (int digits = 2; digits <= 6; ++digits) {
    SCOPED_TRACE(digits);
    const NumberPattern pattern = OutputPattern(digits);
    const double scale = std::pow(10.0, digits);
    for (int i = 0; i < 40000; ++i) {
      double x = zone(random);
      double y = zone(random);
      if (i % 5 == 1) x = (static_cast<double>(units(random)) + 0.5) / scale;
      if (i % 5 == 2) y = std::nextafter((static_cast<double>(units(random)) + 0.5) / scale, 0.0);
      if (i % 5 == 3) x = zone(random) * 1e4;
      if (i % 5 == 4) y = -0.4 / scale;
      const PointConversion give = [x, y](double, double) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
      std::string out;
      RewriteRecord("A01,1,P,0,0,2.5,", pattern, give, out);
      ASSERT_EQ(out, "A01,1,P," + pattern.FormatReference(x) + "," + pattern.FormatReference(y) + ",2.5,")
          << std::hexfloat << x << " " << y;
    }
  }
}

TEST(RecordRewrite, FailureResultIsWrittenAndReported) {
  const PointConversion fail = [](double, double) {
    return ConvertedPoint{kFailedCoordinate, kFailedCoordinate, ConversionMethod::Failed};
  };
  const NumberPattern pattern = OutputPattern(4);
  std::string out;
  const RecordRewrite r = RewriteRecord("A01,9,P9,100.5,200.25,3,", pattern, fail, out);
  EXPECT_EQ(out, "A01,9,P9,-9999.0000,-9999.0000,3,");
  EXPECT_TRUE(r.isRecord);
  EXPECT_EQ(r.outcome, RecordOutcome::Failed);
  EXPECT_EQ(r.xBefore, 100.5);
  EXPECT_EQ(r.yBefore, 200.25);
  EXPECT_EQ(r.xAfter, kFailedCoordinate);
}

TEST(RecordRewrite, MethodOfTheConversionIsTheOutcome) {
  const NumberPattern pattern = OutputPattern(2);
  for (ConversionMethod method : {ConversionMethod::Grid, ConversionMethod::Fallback}) {
    const PointConversion shift = [method](double x, double y) { return ConvertedPoint{x + 1, y - 1, method}; };
    std::string out;
    const RecordRewrite r = RewriteRecord("A01,12,\x93\x5f,5,6,7,", pattern, shift, out);
    EXPECT_EQ(out, "A01,12,\x93\x5f,6.00,5.00,7,");
    EXPECT_EQ(r.outcome, method == ConversionMethod::Grid ? RecordOutcome::Grid : RecordOutcome::Fallback);
    EXPECT_EQ(r.fields.pointNumber, "12");
    EXPECT_EQ(r.fields.pointName, "\x93\x5f");
    EXPECT_EQ(r.fields.xText, "5");
    EXPECT_EQ(r.fields.yText, "6");
  }
}

TEST(RecordRewrite, TextThatIsNoNumberNeverReachesTheConversion) {
  int calls = 0;
  const PointConversion counting = [&calls](double x, double y) {
    ++calls;
    return ConvertedPoint{x, y, ConversionMethod::Grid};
  };
  const NumberPattern pattern = OutputPattern(3);
  std::string out;
  const RecordRewrite r = RewriteRecord("A01,1,P1,12.5,-,1,", pattern, counting, out);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(out, "A01,1,P1,12.5,-,1,");
  EXPECT_TRUE(r.isRecord);
  EXPECT_EQ(r.outcome, RecordOutcome::Unchanged);
  EXPECT_EQ(r.xBefore, 12.5);
  EXPECT_TRUE(std::isnan(r.yBefore));
}

TEST(RecordRewrite, NonFiniteResultLeavesTheRecordUnchanged) {
  const NumberPattern pattern = OutputPattern(3);
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  for (const auto& [x, y] : {std::pair{kNaN, 1.0}, std::pair{1.0, kInf}, std::pair{-kInf, kNaN}}) {
    const PointConversion broken = [x, y](double, double) { return ConvertedPoint{x, y, ConversionMethod::Grid}; };
    std::string out;
    const RecordRewrite r = RewriteRecord("A01,1,P1,1.5,2.5,1,", pattern, broken, out);
    EXPECT_EQ(out, "A01,1,P1,1.5,2.5,1,");
    EXPECT_EQ(r.outcome, RecordOutcome::Unchanged);
    EXPECT_EQ(r.xAfter, 1.5);
    EXPECT_EQ(r.yAfter, 2.5);
  }
}

TEST(RecordRewrite, LineThatIsNoRecordIsNotTakenApart) {
  const NumberPattern pattern = OutputPattern(3);
  std::string out;
  EXPECT_FALSE(RewriteRecord("A01,1,P1", pattern, kIdentity, out).isRecord);  // nine characters
  EXPECT_FALSE(RewriteRecord("Z00,name,,,,,,,", pattern, kIdentity, out).isRecord);
  EXPECT_EQ(out, "A01,1,P1Z00,name,,,,,,,");
}

// An A01 record (the test CountRecords counts by) that lacks one of its first
// five commas is written back unchanged and reported as such, never passed
// over: the fields are what its commas delimit.
TEST(RecordRewrite, RecordThatCannotBeTakenApartIsUnchangedNotIgnored) {
  struct Case {
    const char* line;
    const char* pointNumber;
    const char* pointName;
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"A01,1,P1,-12345.678,23456.789", "1", "P1", "-12345.678", "23456.789"},  // no comma after Y
      {"A01,1,P1,5", "1", "P1", "5", ""},                                       // none after X
      {"A01,1,P1234", "1", "P1234", "", ""},                                    // none after the name
      {"A01 1 P1 5 6", "", "", "", ""},                                         // none at all
      {"a01,22,\x93\x5f\x82\x50,1", "22", "\x93\x5f\x82\x50", "1", ""},
  };
  int calls = 0;
  const PointConversion counting = [&calls](double x, double y) {
    ++calls;
    return ConvertedPoint{x, y, ConversionMethod::Grid};
  };
  const NumberPattern pattern = OutputPattern(3);
  for (const Case& c : cases) {
    std::string out;
    const RecordRewrite r = RewriteRecord(c.line, pattern, counting, out);
    EXPECT_EQ(out, c.line);
    EXPECT_TRUE(r.isRecord) << c.line;
    EXPECT_FALSE(r.split) << c.line;
    EXPECT_EQ(r.outcome, RecordOutcome::Unchanged) << c.line;
    EXPECT_EQ(r.fields.pointNumber, c.pointNumber) << c.line;
    EXPECT_EQ(r.fields.pointName, c.pointName) << c.line;
    EXPECT_EQ(r.fields.xText, c.x) << c.line;
    EXPECT_EQ(r.fields.yText, c.y) << c.line;
    EXPECT_TRUE(std::isnan(r.xBefore) && std::isnan(r.yAfter)) << c.line;
  }
  EXPECT_EQ(calls, 0);
}

// The failure result written by an earlier run is not a coordinate: read back
// as a point it would become a plausible one. Only X and Y both exactly
// -9999 are taken so; either alone is an ordinary coordinate.
TEST(RecordRewrite, FailureResultOfAnEarlierRunIsLeftUnchanged) {
  const PointConversion shift = [](double x, double y) { return ConvertedPoint{x + 1, y + 1, ConversionMethod::Grid}; };
  const NumberPattern pattern = OutputPattern(4);
  struct Case {
    const char* line;
    bool alreadyFailed;
    const char* written;
  };
  const Case cases[] = {
      {"A01,1,P1,-9999.0000,-9999.0000,3,", true, "A01,1,P1,-9999.0000,-9999.0000,3,"},
      {"A01,1,P1, -9999 ,-9999.00,3,", true, "A01,1,P1, -9999 ,-9999.00,3,"},
      {"A01,1,P1,-9999.0000,100.0000,3,", false, "A01,1,P1,-9998.0000,101.0000,3,"},
      {"A01,1,P1,-9999.0001,-9999.0000,3,", false, "A01,1,P1,-9998.0001,-9998.0000,3,"},
  };
  for (const Case& c : cases) {
    std::string out;
    const RecordRewrite r = RewriteRecord(c.line, pattern, shift, out);
    EXPECT_EQ(out, c.written);
    EXPECT_EQ(r.alreadyFailed, c.alreadyFailed) << c.line;
    EXPECT_EQ(r.outcome, c.alreadyFailed ? RecordOutcome::Unchanged : RecordOutcome::Grid) << c.line;
  }
}

// "#######0." and the decimals as zeros: one integer digit at least, every
// decimal shown, all integer digits however many.
TEST(OutputPattern, DecimalsAsZeros) {
  EXPECT_EQ(OutputPattern(2).Format(0.5), "0.50");
  EXPECT_EQ(OutputPattern(4).Format(-12345.6), "-12345.6000");
  EXPECT_EQ(OutputPattern(6).Format(123456789.25), "123456789.250000");
  EXPECT_EQ(OutputPattern(3).Decimals(), 3);
  EXPECT_TRUE(OutputPattern(5).HasDirectPath());
}

}  // namespace
}  // namespace tenkova
