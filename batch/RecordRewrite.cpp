#include "batch/RecordRewrite.h"

#include <cmath>
#include <limits>
#include <optional>

#include "batch/HeightField.h"
#include "common/Cp932.h"
#include "common/NumberText.h"

namespace tenkova {

namespace {

// Characters a line needs before it can be a coordinate record.
constexpr std::size_t kMinRecordChars = 10;

RecordOutcome OutcomeOf(ConversionMethod method) {
  switch (method) {
    case ConversionMethod::Grid:
      return RecordOutcome::Grid;
    case ConversionMethod::Fallback:
      return RecordOutcome::Fallback;
    case ConversionMethod::Failed:
      return RecordOutcome::Failed;
    case ConversionMethod::NoDatumShift:
      return RecordOutcome::Converted;
  }
  return RecordOutcome::Failed;
}

}  // namespace

bool IsA01Record(std::string_view line) {
  // "A", "0" and "1" are single-byte characters, so the first three
  // characters are "A01" exactly when the first three bytes are.
  if (line.size() < 3) return false;
  if ((line[0] != 'A' && line[0] != 'a') || line[1] != '0' || line[2] != '1') return false;
  return HasAtLeastCp932Chars(line, kMinRecordChars);
}

namespace {

// The fields of a record without all five commas: each runs from its comma
// to the next one, or to the end of the line; those after that are empty.
void SplitAsFarAsTheCommasGo(std::string_view line, const std::size_t* comma, std::size_t found, RecordFields& fields) {
  std::string_view* pieces[] = {&fields.pointNumber, &fields.pointName, &fields.xText, &fields.yText};
  fields = RecordFields();
  for (std::size_t k = 0; k < 4 && k < found; ++k) {
    const std::size_t begin = comma[k] + 1;
    const std::size_t end = k + 1 < found ? comma[k + 1] : line.size();
    *pieces[k] = line.substr(begin, end - begin);
  }
}

// SplitRecord for a line known to be an A01 record.
bool SplitFields(std::string_view line, RecordFields& fields) {
  std::size_t comma[5];
  std::size_t from = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    const std::size_t c = line.find(',', from);
    if (c == std::string_view::npos) {
      SplitAsFarAsTheCommasGo(line, comma, k, fields);
      return false;
    }
    comma[k] = c;
    from = c + 1;
  }
  fields.head = line.substr(0, comma[2] + 1);
  fields.pointNumber = line.substr(comma[0] + 1, comma[1] - comma[0] - 1);
  fields.pointName = line.substr(comma[1] + 1, comma[2] - comma[1] - 1);
  fields.xText = line.substr(comma[2] + 1, comma[3] - comma[2] - 1);
  fields.yText = line.substr(comma[3] + 1, comma[4] - comma[3] - 1);
  fields.tail = line.substr(comma[4]);
  return true;
}

}  // namespace

bool SplitRecord(std::string_view line, RecordFields& fields) { return IsA01Record(line) && SplitFields(line, fields); }

RecordRewrite RewriteRecord(std::string_view line, const NumberPattern& pattern, const PointConversion& conversion,
                            std::string& out) {
  RecordRewrite result;
  constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
  if (!IsA01Record(line)) {
    out.append(line);
    return result;
  }
  result.isRecord = true;
  result.split = SplitFields(line, result.fields);
  if (!result.split) {
    result.xBefore = result.yBefore = result.xAfter = result.yAfter = kNotANumber;
    out.append(line);
    return result;
  }
  // The direct reader of the usual texts, which reads every text as
  // ParseNumber does.
  double x = kNotANumber;
  double y = kNotANumber;
  const bool xRead = ReadPlainNumberInto(result.fields.xText, x);
  const bool yRead = ReadPlainNumberInto(result.fields.yText, y);
  result.xBefore = x;
  result.yBefore = y;
  result.xAfter = result.xBefore;
  result.yAfter = result.yBefore;
  if (!xRead || !yRead) {
    out.append(line);
    return result;
  }
  if (x == kFailureMarker && y == kFailureMarker) {
    result.alreadyFailed = true;
    out.append(line);
    return result;
  }
  const ConvertedPoint converted = conversion(x, y);
  if (!std::isfinite(converted.x) || !std::isfinite(converted.y)) {
    out.append(line);
    return result;
  }
  result.xAfter = converted.x;
  result.yAfter = converted.y;
  result.outcome = OutcomeOf(converted.method);
  result.method = converted.method;
  result.corrections = converted.corrections;
  result.planeKept = converted.planeKept;

  // The tail, with the height field corrected when a height grid asks for it.
  std::string_view tail = result.fields.tail;
  std::string_view tailRest;
  HeightSpan height;
  if (converted.corrections.reached != 0) {  // only a run with correction grids looks at heights
    height = HeightInTail(tail);
    result.heightText = tail.substr(height.offset, height.length);
  }
  if (converted.corrections.heightCorrected && converted.method != ConversionMethod::Failed) {
    std::optional<std::string> text = CorrectedHeightText(result.heightText, converted.corrections.heightShift);
    if (text) {
      result.height = HeightOutcome::Corrected;
      result.heightAfter = std::move(*text);
      tailRest = tail.substr(height.offset + height.length);
      tail = tail.substr(0, height.offset);
    } else {
      result.height = HeightOutcome::NotANumber;
    }
  }
  const auto appendTail = [&] {
    out.append(tail);
    if (result.height == HeightOutcome::Corrected) {
      out.append(result.heightAfter);
      out.append(tailRest);
    }
  };
  if (converted.planeKept) {
    out.append(line.substr(0, static_cast<std::size_t>(result.fields.tail.data() - line.data())));
    appendTail();
    return result;
  }

  // head, X', ",", Y', tail. The numbers are formatted into a stack buffer
  // (a heap one only for a pattern too long for it), then appended.
  constexpr std::size_t kStackRoom = 1024;
  const std::size_t room = 2 * pattern.MaxSize() + 1;
  char stackBuffer[kStackRoom];
  std::string heapBuffer;
  char* numbers = stackBuffer;
  if (room > kStackRoom) {
    heapBuffer.resize(room);
    numbers = heapBuffer.data();
  }
  char* p = pattern.FormatTo(numbers, converted.x);
  result.xWrittenSize = static_cast<std::uint32_t>(p - numbers);
  *p++ = ',';
  char* const yText = p;
  p = pattern.FormatTo(p, converted.y);
  result.yWrittenSize = static_cast<std::uint32_t>(p - yText);
  result.xWrittenAt = static_cast<std::uint32_t>(result.fields.head.size());
  out.append(result.fields.head);
  out.append(numbers, static_cast<std::size_t>(p - numbers));
  appendTail();
  return result;
}

}  // namespace tenkova
