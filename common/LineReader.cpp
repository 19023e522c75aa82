#include "common/LineReader.h"

#include <cstring>

namespace tenkova {

LineReader::LineReader(std::FILE* file, std::size_t bufferSize) : file_(file), buffer_(bufferSize < 16 ? 16 : bufferSize) {}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* data = buffer_.data();
    std::size_t i = scan_;
    while (i < end_ && data[i] != '\r' && data[i] != '\n') ++i;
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
