#include "common/LineReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/DigitWords.h"

namespace tenkova {

namespace {

// The first CR or LF in data[from, end), or end. Eight bytes at a time
// while eight are left: a byte equal to c becomes zero in word ^ c, and the
// lowest byte flagged by (v - 0x01...) & ~v & 0x80... is the first zero byte
// (the flags above it may be false, those below it are not set).
std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = from;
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

}  // namespace

LineReader::LineReader(std::FILE* file, std::size_t bufferSize) : file_(file), buffer_(bufferSize < 16 ? 16 : bufferSize) {}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* data = buffer_.data();
    const std::size_t i = FindLineEnd(data, scan_, end_);
    if (i < end_) {
      if (data[i] == '\n') {
        line = std::string_view(data + begin_, i - begin_);
        begin_ = scan_ = i + 1;
        return true;
      }
      // A CR: CR LF or a lone CR; look at the next byte, reading it if need be.
      if (i + 1 < end_ || eof_) {
        const bool crlf = i + 1 < end_ && data[i + 1] == '\n';
        line = std::string_view(data + begin_, i - begin_);
        begin_ = scan_ = i + (crlf ? 2 : 1);
        return true;
      }
      scan_ = i;
    } else {
      scan_ = i;
      if (eof_) {
        if (begin_ == end_) return false;
        line = std::string_view(data + begin_, end_ - begin_);
        begin_ = scan_ = end_;
        return true;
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
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
  const std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  end_ += n;
  if (n == 0) {
    eof_ = true;
    if (std::ferror(file_)) failed_ = true;
  }
}

}  // namespace tenkova
