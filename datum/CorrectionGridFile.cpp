/*
 * Reads a correction grid file line by line into records, checks them and builds a CorrectionGrid.
 * Lines count as header until ParseCorrectionRecord accepts one, and that record's number of
 * values becomes the rule for the rest. The first problem sets the refusal text and leaves the
 * loop, so that the file is closed in one place before the result is decided. Mesh codes are
 * tested here only for having eight digits; whether they are valid and unique comes from the
 * grid's constructor.
 */
#include "datum/CorrectionGridFile.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "common/LineReader.h"
#include "common/NumberText.h"
#include "common/Platform.h"
#include "datum/ParameterFileFields.h"

namespace tenkova {

namespace {

constexpr int kMeshCodeDigits = 8;
constexpr int kMostValues = 3;

using parameter_fields::IsDigit;
using parameter_fields::SkipBlanks;
using parameter_fields::SkipSeparator;

// Moves i past the digits and writes code only on success. Eight digits reach at most 99999999,
// which fits the 32-bit value.
bool ReadMeshCode(std::string_view line, std::size_t& i, std::int32_t& code) {
  std::int32_t value = 0;
  for (int k = 0; k < kMeshCodeDigits; ++k, ++i) {
    if (i >= line.size() || !IsDigit(line[i])) return false;
    value = value * 10 + (line[i] - '0');
  }
  if (i < line.size() && IsDigit(line[i])) return false;  // more than eight digits
  code = value;
  return true;
}

// A signed decimal without exponent ("-0.12345", "5.", ".5"): the double
// the project's number reader gives, then the nearest float to it.
bool ReadValue(std::string_view line, std::size_t& i, float& value) {
  const std::size_t start = i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < line.size() && IsDigit(line[i]); ++i) ++digits;
  if (i < line.size() && line[i] == '.') {
    for (++i; i < line.size() && IsDigit(line[i]); ++i) ++digits;
  }
  // Counts digits on both sides of the point, so "5." and ".5" pass while a lone sign or point is
  // refused.
  if (digits == 0) return false;
  const std::optional<double> number = ReadPlainNumber(line.substr(start, i - start));
  // The negated comparison would refuse a NaN too, and the bound keeps the cast to float within
  // range.
  if (!number || !(std::fabs(*number) <= std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(*number);
  return true;
}

// Tests only the values the columns use, each against the bound of its unit: values[0] is in
// metres in a height grid but in seconds of arc in the other two. The bounds themselves pass, so
// 100 is accepted and 100.5 refused.
bool Plausible(CorrectionColumns columns, const float (&values)[3]) {
  const auto within = [](float v, double bound) { return std::fabs(static_cast<double>(v)) <= bound; };
  switch (columns) {
    case CorrectionColumns::Height:
      return within(values[0], kMaxCorrectionMetres);
    case CorrectionColumns::Horizontal:
      return within(values[0], kMaxCorrectionSeconds) && within(values[1], kMaxCorrectionSeconds);
    case CorrectionColumns::HorizontalAndHeight:
      return within(values[0], kMaxCorrectionSeconds) && within(values[1], kMaxCorrectionSeconds) &&
             within(values[2], kMaxCorrectionMetres);
  }
  return false;
}

std::string Refusal(const std::string& what, const std::filesystem::path& path) {
  return what + "\n" + PathToUtf8(path);
}

std::string LineText(std::int32_t line) { return "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(line) + "行目"; }

// Eight digits, a separator and the start of a number: a line meant as a
// record, which must then read as one. A header line may begin with digits
// too ("20110311 Tohoku"), but not with a code followed by a number.
bool LooksLikeRecord(std::string_view line) {
  std::size_t i = 0;
  SkipBlanks(line, i);
  std::int32_t code = 0;
  if (!ReadMeshCode(line, i, code) || !SkipSeparator(line, i) || i == line.size()) return false;
  const char c = line[i];
  // One character decides. "53394611 0.1x" passes here although ParseCorrectionRecord returns 0
  // for it, and that disagreement is how the reader tells a damaged first record from header text.
  return IsDigit(c) || c == '+' || c == '-' || c == '.';
}

}  // namespace

int ParseCorrectionRecord(std::string_view line, std::int32_t& meshCode, float (&values)[3]) {
  std::size_t i = 0;
  SkipBlanks(line, i);
  if (!ReadMeshCode(line, i, meshCode)) return 0;
  int count = 0;
  while (count < kMostValues) {
    // Leaves the loop without refusing; the test for the end of the line judges what remains. A
    // fourth number is thus left unread and makes the result 0.
    if (!SkipSeparator(line, i) || i == line.size()) break;
    if (!ReadValue(line, i, values[count])) return 0;
    ++count;
  }
  SkipBlanks(line, i);
  return i == line.size() ? count : 0;
}

CorrectionGridLoad ReadCorrectionGrid(const std::filesystem::path& path) {
  CorrectionGridLoad load;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    load.message = Refusal("補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙを開けません（" + ErrorText(errno) + "）。", path);
    return load;
  }
  std::vector<CorrectionRecord> records;
  std::vector<std::int32_t> lines;  // the line of each record, for the messages
  std::string header;
  int columns = 0;  // the values per record, from the first record
  LineReader reader(file);
  std::string_view line;
  std::int32_t lineNumber = 0;
  std::int32_t pendingBlankLine = 0;  // a blank line not yet known to be trailing
  std::string refusal;
  while (reader.Next(line)) {
    ++lineNumber;
    if (reader.TooLong()) {  // cut by the reader: its numbers would not be the file's
      refusal = LineText(lineNumber) + "が正しくありません。";
      break;
    }
    std::int32_t code = 0;
    // All three values are copied into the record, so the zeros fill the places that a record of
    // one or two values leaves open.
    float values[3] = {0, 0, 0};
    const int count = ParseCorrectionRecord(line, code, values);
    if (columns == 0) {
      if (count == 0 && LooksLikeRecord(line)) {
        refusal = LineText(lineNumber) + "が正しくありません。";
        break;
      }
      if (count == 0) {
        if (lineNumber > kMaxCorrectionHeaderLines) {
          refusal = "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの先頭" + std::to_string(kMaxCorrectionHeaderLines + 1) + "行に記録がありません。";
          break;
        }
        header.append(line);
        header += '\n';
        continue;
      }
      columns = count;
    } else {
      std::size_t i = 0;
      SkipBlanks(line, i);
      if (i == line.size()) {
        // Keeps the first blank line of a run, since that is the one a message has to name.
        if (pendingBlankLine == 0) pendingBlankLine = lineNumber;
        continue;
      }
      if (pendingBlankLine != 0 || count == 0) {
        refusal = LineText(pendingBlankLine != 0 ? pendingBlankLine : lineNumber) + "が正しくありません。";
        break;
      }
      if (count != columns) {
        refusal = LineText(lineNumber) + "の数値は" + std::to_string(count) + "個ですが、最初の記録は" +
                  std::to_string(columns) + "個です。";
        break;
      }
    }
    // columns is 1, 2 or 3 by now, and these are the enum's own values, so the cast needs no
    // table.
    const auto kind = static_cast<CorrectionColumns>(columns);
    if (!Plausible(kind, values)) {
      refusal = LineText(lineNumber) + "の補正値が大きすぎます。";
      break;
    }
    // Tested before the record is added: a file of exactly 500000 records passes and one more is
    // refused.
    if (records.size() >= static_cast<std::size_t>(kMaxCorrectionRecords)) {
      refusal = "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙの記録が" + std::to_string(kMaxCorrectionRecords) + "件を超えています。";
      break;
    }
    records.push_back({code, {values[0], values[1], values[2]}});
    lines.push_back(lineNumber);
  }
  const bool failed = reader.Failed();
  std::fclose(file);
  // A refusal from the loop names a line and takes precedence. The read error comes before the
  // test for no records, because a read that broke off may not have got as far as the first one.
  if (refusal.empty() && failed) refusal = "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙを読み込めません。";
  if (refusal.empty() && columns == 0) refusal = "補正ﾊﾟﾗﾒｰﾀﾌｧｲﾙに記録がありません。";
  if (!refusal.empty()) {
    load.message = Refusal(refusal, path);
    return load;
  }
  CorrectionGrid::Placement placement;
  auto grid = std::make_unique<const CorrectionGrid>(static_cast<CorrectionColumns>(columns), records,
                                                     std::move(header), placement);
  if (!placement.ok) {
    const std::string where = LineText(lines[placement.record]);
    load.message = Refusal(where + (placement.duplicate ? "のﾒｯｼｭｺｰﾄﾞは前の記録と重複しています。"
                                                       : "のﾒｯｼｭｺｰﾄﾞは3次ﾒｯｼｭのｺｰﾄﾞではありません。"),
                           path);
    // The rejected grid is released with the local pointer, and load.grid stays null as the sign
    // of refusal.
    return load;
  }
  load.grid = std::move(grid);
  return load;
}

}  // namespace tenkova
