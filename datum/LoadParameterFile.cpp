#include "datum/LoadParameterFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/LineReader.h"
#include "common/Platform.h"

namespace tenkova {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view line, std::size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
}

// After a number: blanks, at most one comma, blanks. A separator must be
// there (unless the line ends, which the caller checks).
bool SkipSeparator(std::string_view line, std::size_t& i) {
  const std::size_t start = i;
  SkipBlanks(line, i);
  if (i < line.size() && line[i] == ',') {
    ++i;
    SkipBlanks(line, i);
  }
  return i > start;
}

bool ReadMeshCode(std::string_view line, std::size_t& i, std::int32_t& code) {
  const std::size_t start = i;
  std::int32_t value = 0;
  while (i < line.size() && IsDigit(line[i]) && i - start < 8) value = value * 10 + (line[i++] - '0');
  if (i == start || (i < line.size() && IsDigit(line[i]))) return false;
  code = value;
  return true;
}

// The powers of ten that are exact floats (5^10 < 2^24).
constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::uint32_t kExactFloatIntegers = std::uint32_t{1} << 24;

// A signed decimal without exponent, to the nearest float. The usual record
// ("-13.43794") has a few digits: k = its digits as a whole number, below
// 2^24, and d decimals, at most 10; then k and 10^d are exact floats and
// their quotient, rounded once, is the nearest float to the decimal. Any
// other decimal is read by from_chars.
bool ReadDecimal(std::string_view line, std::size_t& i, float& value) {
  std::size_t start = i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    start = ++i;
  }
  std::size_t digits = 0;
  std::uint64_t k = 0;  // saturates: only compared with 2^24 below
  const auto take = [&](char c) {
    k = k < kExactFloatIntegers ? k * 10 + static_cast<std::uint64_t>(c - '0') : k;
    ++digits;
  };
  while (i < line.size() && IsDigit(line[i])) take(line[i++]);
  std::size_t decimals = 0;
  if (i < line.size() && line[i] == '.') {
    ++i;
    const std::size_t point = i;
    while (i < line.size() && IsDigit(line[i])) take(line[i++]);
    decimals = i - point;
  }
  if (digits == 0) return false;
  float magnitude = 0;
  if (k < kExactFloatIntegers && decimals <= 10) {
    magnitude = static_cast<float>(k) / kExactFloatPowers[decimals];
  } else {
    const auto result = std::from_chars(line.data() + start, line.data() + i, magnitude, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != line.data() + i) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

std::string Refusal(const std::string& what, const std::filesystem::path& path) {
  return what + "\n" + PathToUtf8(path);
}

}  // namespace

bool ParseParameterRecord(std::string_view line, std::int32_t& meshCode, float& dB, float& dL) {
  std::size_t i = 0;
  SkipBlanks(line, i);
  if (!ReadMeshCode(line, i, meshCode) || !SkipSeparator(line, i)) return false;
  if (!ReadDecimal(line, i, dB) || !SkipSeparator(line, i)) return false;
  if (!ReadDecimal(line, i, dL)) return false;
  SkipBlanks(line, i);
  return i == line.size();
}

ParameterFileLoad ReadParameterFile(const std::filesystem::path& path) {
  ParameterFileLoad load;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    load.message = Refusal("ﾊﾟﾗﾒｰﾀﾌｧｲﾙを開けません（" + ErrorText(errno) + "）。", path);
    return load;
  }
  auto table = std::make_unique<GridParameterTable>();
  LineReader reader(file);
  std::string_view line;
  std::int32_t lineNumber = 0;
  std::int32_t pendingBlankLine = 0;  // a blank line not yet known to be trailing
  std::string refusal;
  while (reader.Next(line)) {
    ++lineNumber;
    if (lineNumber <= 2) continue;
    std::size_t i = 0;
    SkipBlanks(line, i);
    if (i == line.size()) {
      if (pendingBlankLine == 0) pendingBlankLine = lineNumber;
      continue;
    }
    std::int32_t code;
    float dB, dL;
    if (pendingBlankLine != 0 || reader.TooLong() || !ParseParameterRecord(line, code, dB, dL)) {
      const std::int32_t bad = pendingBlankLine != 0 ? pendingBlankLine : lineNumber;
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(bad) + "行目が正しくありません。";
      break;
    }
    if (std::fabs(dB) > kMaxPlausibleCorrection || std::fabs(dL) > kMaxPlausibleCorrection) {
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(lineNumber) + "行目の補正量が大きすぎます (±" +
                std::to_string(static_cast<int>(kMaxPlausibleCorrection)) + " 秒まで)。";
      break;
    }
    if (!table->Append(code, dB, dL)) {
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの記録が" + std::to_string(GridParameterTable::kCapacity) + "件を超えています。";
      break;
    }
  }
  const bool failed = reader.Failed();
  std::fclose(file);
  if (refusal.empty() && failed) refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙを読み込めません。";
  if (refusal.empty() && table->RowCount() == 0) refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙに記録がありません。";
  if (!refusal.empty()) {
    load.message = Refusal(refusal, path);
    return load;
  }
  table->BuildIndex();
  load.table = std::move(table);
  return load;
}

}  // namespace tenkova
