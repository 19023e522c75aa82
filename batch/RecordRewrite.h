#pragma once
// The rewrite of one SIMA coordinate record (A01 record): the X and Y fields
// are replaced by the converted coordinates written with the output pattern;
// every other byte of the line stays as it was.
//
// Works on CP932 bytes without decoding. Lengths count CP932 characters (a
// lead byte and its trail byte are one character); fields are cut at comma
// bytes, which never occur as a trail byte.

#include <string>
#include <string_view>

#include "batch/RunResults.h"
#include "common/NumberPattern.h"
#include "common/PointConversion.h"

namespace tenkova {

// True for a line of at least 10 characters whose first three characters,
// upper-cased, are "A01" (so "a01" and "A011," pass as well).
bool IsA01Record(std::string_view line);

// The pieces of an A01 record, as views into the line.
struct RecordFields {
  std::string_view head;         // up to and including the third comma
  std::string_view pointNumber;  // between the first and second comma
  std::string_view pointName;    // between the second and third comma
  std::string_view xText;        // between the third and fourth comma
  std::string_view yText;        // between the fourth and fifth comma
  std::string_view tail;         // the fifth comma and everything after it
};

// The fields of an A01 record; false when the line is no A01 record or
// lacks one of the first five commas. Then fields holds, for an A01 record,
// what the commas there are delimit (a field without its closing comma runs
// to the end of the line; fields after it are empty), for reports.
bool SplitRecord(std::string_view line, RecordFields& fields);

// What became of the height field (the sixth field) of a record.
enum class HeightOutcome : std::uint8_t {
  NotCorrected,  // no height grid corrected the point: the field as it was
  Corrected,     // H + dH written with the decimals of the old text
  NotANumber,    // a height grid had a value, but the field holds no number: kept as it was
};

// What the rewrite made of one line.
struct RecordRewrite {
  bool isRecord = false;       // an A01 record (IsA01Record): every one is counted in some outcome
  bool split = false;          // taken apart into its fields
  bool alreadyFailed = false;  // X and Y both the failure result already: left unchanged
  RecordFields fields;         // valid when isRecord (as far as its commas go when not split)
  RecordOutcome outcome = RecordOutcome::Unchanged;
  double xBefore = 0;  // as read; NaN when the text is not a number (or not there)
  double yBefore = 0;
  double xAfter = 0;  // as converted; equal to before when unchanged
  double yAfter = 0;
  bool planeKept = false;  // the X and Y texts were written back as they were (no step moved the point)
  ConversionMethod method = ConversionMethod::Grid;  // as the conversion said (when called)
  CorrectionSteps corrections;                        // what the correction grids did
  HeightOutcome height = HeightOutcome::NotCorrected;
  std::string_view heightText;  // the height field as read (within line), in a run with correction grids
  std::string heightAfter;      // the height field as written, when Corrected
  // Where the X and Y texts written with the pattern lie in what was appended
  // to out (from the line's first byte there); sizes 0 where none was.
  std::uint32_t xWrittenAt = 0;
  std::uint32_t xWrittenSize = 0;
  std::uint32_t yWrittenSize = 0;  // Y follows X and its comma
};

// The failure result of a conversion (metres), which a run writes as
// "-9999.0000": a record holding it in both X and Y is never converted
// again, as if it were a coordinate.
inline constexpr double kFailureMarker = -9999.0;

// Appends the rewritten line to out (without a line end). A line that is no
// A01 record is appended as it was. An A01 record is appended unchanged,
// with the outcome Unchanged and without calling the conversion, when it
// lacks one of its first five commas, when its X or Y text is not a number,
// or when X and Y are both exactly -9999 (alreadyFailed); so is a record
// whose conversion gives a non-finite value. The failure result (-9999,
// -9999) of the conversion is written like any other result and reported as
// RecordOutcome::Failed.
// A conversion that kept the point where it was (planeKept) leaves the X
// and Y texts as they were. Where a height grid corrected the point, the
// height field becomes H + dH with the decimals it had (see HeightField.h);
// a height field without a number stays. Without a height grid the height
// field is never touched.
// The views of the result point into line.
RecordRewrite RewriteRecord(std::string_view line, const NumberPattern& pattern, const PointConversion& conversion,
                            std::string& out);

}  // namespace tenkova
