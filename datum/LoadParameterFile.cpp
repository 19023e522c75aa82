#include "datum/LoadParameterFile.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/ContentHash.h"
#include "common/DigitWords.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "datum/ParameterFileFields.h"

namespace tenkova {

namespace {

using parameter_fields::IsDigit;
using parameter_fields::SkipBlanks;
using parameter_fields::SkipSeparator;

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

bool Plausible(float dB, float dL) {
  return std::fabs(dB) <= kMaxPlausibleCorrection && std::fabs(dL) <= kMaxPlausibleCorrection;
}

std::string ImplausibleText(std::int32_t lineNumber) {
  return "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(lineNumber) + "行目の補正量が大きすぎます (±" +
         std::to_string(static_cast<int>(kMaxPlausibleCorrection)) + " 秒まで)。";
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

namespace {

// The text is read a block at a time into a buffer that ends in a NUL byte
// past the data, so that the record scanner below stops there without
// counting; eight more bytes after it may be loaded as a word (what they
// hold lies past that NUL and is never used). A line is taken only once
// its end is in the buffer (a CR waits for the next byte: CR LF is one
// line end). The bytes are hashed as they are read.
class ParameterText {
 public:
  ParameterText(std::FILE* file, std::size_t readBlock)
      : file_(file), block_(readBlock < 1 ? 1 : readBlock), size_(2 * block_ + kSlack), buffer_(new char[size_]) {
    std::memset(buffer_.get(), 0, kSlack);
  }

  const char* Begin() const { return buffer_.get() + begin_; }
  const char* End() const { return buffer_.get() + end_; }
  bool AtEnd() const { return eof_ && begin_ == end_; }
  bool Eof() const { return eof_; }
  bool Failed() const { return failed_; }
  Hash128 ContentHash() const { return hasher_.Result(); }
  void Consume(const char* next) { begin_ = static_cast<std::size_t>(next - buffer_.get()); }

  // The line at Begin(), the line end as LineReader finds it: false when
  // its end is not in the buffer yet (Refill, then ask again).
  bool Line(std::string_view& line, const char*& next) const {
    const char* p = Begin();
    const char* end = End();
    const char* i = p;
    while (i < end && *i != '\r' && *i != '\n') ++i;
    if (i < end) {
      if (*i == '\n') {
        next = i + 1;
      } else if (i + 1 < end || eof_) {
        next = i + (i + 1 < end && i[1] == '\n' ? 2 : 1);
      } else {
        return false;
      }
    } else if (eof_) {
      next = end;
    } else {
      return false;
    }
    line = std::string_view(p, static_cast<std::size_t>(i - p));
    return true;
  }

  void Refill() {
    if (begin_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (size_ - kSlack - end_ < block_) {  // a line longer than a block
      size_ = end_ + block_ + kSlack;
      std::unique_ptr<char[]> larger(new char[size_]);
      std::memcpy(larger.get(), buffer_.get(), end_);
      buffer_ = std::move(larger);
    }
    const std::size_t n = std::fread(buffer_.get() + end_, 1, block_, file_);
    hasher_.Add(buffer_.get() + end_, n);
    end_ += n;
    std::memset(buffer_.get() + end_, 0, kSlack);  // the NUL, and defined bytes for the word after it
    if (n == 0) {
      eof_ = true;
      if (std::ferror(file_)) failed_ = true;
    }
  }

 private:
  static constexpr std::size_t kSlack = 1 + 8;  // the NUL and one word after it
  std::FILE* file_;
  std::size_t block_;
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  ContentHasher hasher_;
};

// Eight characters at a time (DigitWords.h: byte i is the character at i).
// The number of digits the word starts with, 0 to 8: a byte is a digit when
// its high half is 3 and stays 3 after adding 6. An addition that carries
// out of a byte changes only the bytes after it, which lie past the first
// byte that is no digit.
inline unsigned LeadingDigitCount(std::uint64_t word) {
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kSixes = 0x0606060606060606ULL;
  const std::uint64_t other =
      ((word & kHighHalves) ^ digit_words::kZeros) | (((word + kSixes) & kHighHalves) ^ digit_words::kZeros);
  return other == 0 ? 8 : static_cast<unsigned>(std::countr_zero(other)) / 8;
}

// The value of the first count digits of word (1 to 8): the digits moved to
// the top bytes (a borrow of the subtraction only reaches the bytes pushed
// out), then pairs, fours and eights combined by multiplications.
inline std::uint32_t LeadingDigitsValue(std::uint64_t word, unsigned count) {
  std::uint64_t v = (word - digit_words::kZeros) << (8 * (8 - count));
  v = (v * 2561) >> 8;  // 10 * 2^8 + 1
  v = ((v & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;  // 100 * 2^16 + 1
  return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);  // 10^4 * 2^32 + 1
}

constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The scanner's half of ReadDecimal: a signed decimal of fewer than eight
// digits before the point and fewer than eight after it, whose digits as a
// whole number lie below 2^24, read as ReadDecimal reads it (the quotient of
// two exact floats). Anything else is not taken here; ParseParameterRecord
// then decides.
inline bool ScanShortDecimal(const char*& p, float& value) {
  const char* q = p;
  const bool negative = *q == '-';
  if (*q == '-' || *q == '+') ++q;
  const std::uint64_t whole = digit_words::Load8(q);
  const unsigned wholeDigits = LeadingDigitCount(whole);
  if (wholeDigits == 8) return false;
  std::uint64_t k = wholeDigits == 0 ? 0 : LeadingDigitsValue(whole, wholeDigits);  // below 10^14
  q += wholeDigits;
  unsigned decimals = 0;
  if (*q == '.') {
    ++q;
    const std::uint64_t fraction = digit_words::Load8(q);
    decimals = LeadingDigitCount(fraction);
    if (decimals == 8) return false;
    if (decimals > 0) k = k * kPowersOfTen[decimals] + LeadingDigitsValue(fraction, decimals);
    q += decimals;
  }
  if (wholeDigits + decimals == 0 || k >= kExactFloatIntegers) return false;
  const float magnitude = static_cast<float>(k) / kExactFloatPowers[decimals];
  value = negative ? -magnitude : magnitude;
  p = q;
  return true;
}

inline bool Blank(char c) { return c == ' ' || c == '\t'; }

// Blanks, at most one comma, blanks; at least one of them.
inline bool ScanSeparator(const char*& p) {
  const char* q = p;
  while (Blank(*q)) ++q;
  if (*q == ',') {
    ++q;
    while (Blank(*q)) ++q;
  }
  if (q == p) return false;
  p = q;
  return true;
}

// The usual record line at p, up to and past its line end: the same values
// ParseParameterRecord gives that line. False for any other line (or one
// whose end is not in the buffer yet), which the caller then reads line by
// line. It stops at the NUL after the buffer's data at the latest: no
// character it takes is a NUL.
inline bool ScanRecord(const ParameterText& text, const char*& next, std::int32_t& code, float& dB, float& dL) {
  const char* q = text.Begin();
  while (Blank(*q)) ++q;
  const std::uint64_t codeWord = digit_words::Load8(q);
  const unsigned codeDigits = LeadingDigitCount(codeWord);
  if (codeDigits == 0 || IsDigit(q[codeDigits])) return false;  // none, or more than eight
  const std::uint32_t c = LeadingDigitsValue(codeWord, codeDigits);
  q += codeDigits;
  if (!ScanSeparator(q) || !ScanShortDecimal(q, dB) || !ScanSeparator(q) || !ScanShortDecimal(q, dL)) return false;
  while (Blank(*q)) ++q;
  const char* end = text.End();
  if (*q == '\n') {
    next = q + 1;
  } else if (*q == '\r' && q + 1 < end) {
    next = q + (q[1] == '\n' ? 2 : 1);
  } else if (q == end && text.Eof()) {
    next = q;
  } else {
    return false;
  }
  code = static_cast<std::int32_t>(c);
  return true;
}

}  // namespace

ParameterFileLoad ReadParameterFile(const std::filesystem::path& path, std::size_t readBlock) {
  ParameterFileLoad load;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    load.message = Refusal("ﾊﾟﾗﾒｰﾀﾌｧｲﾙを開けません（" + ErrorText(errno) + "）。", path);
    return load;
  }
  auto table = std::make_unique<GridParameterTable>();
  ParameterText text(file, readBlock);
  std::int32_t lineNumber = 0;
  std::int32_t pendingBlankLine = 0;  // a blank line not yet known to be trailing
  std::string refusal;
  for (;;) {
    const char* next = nullptr;
    std::int32_t code;
    float dB, dL;
    // The usual case: a record line, read in one pass.
    if (lineNumber >= 2 && pendingBlankLine == 0 && ScanRecord(text, next, code, dB, dL)) {
      ++lineNumber;
      if (!Plausible(dB, dL)) {
        refusal = ImplausibleText(lineNumber);
        break;
      }
      if (!table->Append(code, dB, dL)) {
        refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの記録が" + std::to_string(GridParameterTable::kCapacity) + "件を超えています。";
        break;
      }
      text.Consume(next);
      continue;
    }
    // Any other line: the header lines, blank lines, and whatever the
    // scanner does not take, decided by ParseParameterRecord.
    std::string_view line;
    if (text.AtEnd()) break;
    if (!text.Line(line, next)) {
      if (text.Eof()) break;
      // No record is that long (a binary file, a tail of NUL bytes): the
      // line is refused before it is held whole.
      if (static_cast<std::size_t>(text.End() - text.Begin()) > kMaxLineBytes) {
        refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(lineNumber + 1) + "行目が正しくありません。";
        break;
      }
      text.Refill();
      continue;
    }
    text.Consume(next);
    ++lineNumber;
    if (line.size() > kMaxLineBytes) {
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(lineNumber) + "行目が正しくありません。";
      break;
    }
    if (lineNumber <= 2) continue;
    std::size_t i = 0;
    SkipBlanks(line, i);
    if (i == line.size()) {
      if (pendingBlankLine == 0) pendingBlankLine = lineNumber;
      continue;
    }
    if (pendingBlankLine != 0 || !ParseParameterRecord(line, code, dB, dL)) {
      const std::int32_t bad = pendingBlankLine != 0 ? pendingBlankLine : lineNumber;
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの" + std::to_string(bad) + "行目が正しくありません。";
      break;
    }
    if (!Plausible(dB, dL)) {
      refusal = ImplausibleText(lineNumber);
      break;
    }
    if (!table->Append(code, dB, dL)) {
      refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙの記録が" + std::to_string(GridParameterTable::kCapacity) + "件を超えています。";
      break;
    }
  }
  const bool failed = text.Failed();
  std::fclose(file);
  if (refusal.empty() && failed) refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙを読み込めません。";
  if (refusal.empty() && table->RowCount() == 0) refusal = "ﾊﾟﾗﾒｰﾀﾌｧｲﾙに記録がありません。";
  if (!refusal.empty()) {
    load.message = Refusal(refusal, path);
    return load;
  }
  table->BuildIndex();
  load.table = std::move(table);
  load.contentHash = text.ContentHash();
  return load;
}

}  // namespace tenkova
