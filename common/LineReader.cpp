#include "common/LineReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/DigitWords.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tenkova {

// The first CR or LF in data[from, end), or end. Sixteen bytes at a time
// where the processor compares them at once (SSE2, every x86-64), then
// eight at a time in a word: a byte equal to c becomes zero in word ^ c, and
// the lowest byte flagged by (v - 0x01...) & ~v & 0x80... is the first zero
// byte (the flags above it may be false, those below it are not set).
std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  while (end - i >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lfs), _mm_cmpeq_epi8(bytes, crs)));
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    i += 16;
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (end - i >= 8) {
    const std::uint64_t word = digit_words::Load8(data + i);
    const std::uint64_t lf = word ^ (kOnes * '\n');
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
    i += 8;
  }
  while (i < end && data[i] != '\r' && data[i] != '\n') ++i;
  return i;
}

LineReader::LineReader(std::FILE* file, std::size_t bufferSize, std::size_t maxLine)
    : file_(file), buffer_(bufferSize < 16 ? 16 : bufferSize), maxLine_(maxLine < 1 ? 1 : maxLine) {}

bool LineReader::Next(std::string_view& line) {
  tooLong_ = false;
  if (skipping_ && !SkipRestOfLongLine()) return false;
  for (;;) {
    const char* data = buffer_.data();
    const std::size_t i = FindLineEnd(data, scan_, end_);
    if (i < end_) {
      std::size_t next = i + 1;
      if (data[i] == '\r') {
        // CR LF or a lone CR; look at the next byte, reading it if need be.
        if (i + 1 == end_ && !eof_) {
          scan_ = i;
          Refill();
          continue;
        }
        if (i + 1 < end_ && data[i + 1] == '\n') next = i + 2;
      }
      const std::size_t length = i - begin_;
      tooLong_ = length > maxLine_;
      line = std::string_view(data + begin_, tooLong_ ? maxLine_ : length);
      begin_ = scan_ = next;
      return true;
    }
    scan_ = i;
    if (end_ - begin_ > maxLine_) {
      // Longer than the limit and no end yet: its first bytes now, the rest
      // dropped on the next call.
      tooLong_ = true;
      skipping_ = true;
      line = std::string_view(data + begin_, maxLine_);
      begin_ = scan_ = end_;
      return true;
    }
    if (eof_) {
      if (begin_ == end_) return false;
      line = std::string_view(data + begin_, end_ - begin_);
      begin_ = scan_ = end_;
      return true;
    }
    Refill();
  }
}

// Drops the bytes up to and including the end of the line handed out as too
// long; false when the file ends first.
bool LineReader::SkipRestOfLongLine() {
  for (;;) {
    const char* data = buffer_.data();
    const std::size_t i = FindLineEnd(data, scan_, end_);
    if (i < end_) {
      if (data[i] == '\r' && i + 1 == end_ && !eof_) {
        begin_ = scan_ = i;  // kept: an LF may follow
      } else {
        const bool crlf = data[i] == '\r' && i + 1 < end_ && data[i + 1] == '\n';
        begin_ = scan_ = i + (crlf ? 2 : 1);
        skipping_ = false;
        return true;
      }
    } else {
      begin_ = scan_ = end_;
      if (eof_) {
        skipping_ = false;
        return false;
      }
    }
    Refill();
  }
}

void LineReader::Refill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
  }
  // A line longer than the buffer: it grows, but never much beyond the
  // limit, since a line that passes the limit is dropped instead of held.
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  if (n > 0 && copy_) copy_(std::string_view(buffer_.data() + end_, n));
  end_ += n;
  bytesRead_ += n;
  if (n == 0) {
    eof_ = true;
    if (std::ferror(file_)) failed_ = true;
  }
}

}  // namespace tenkova
