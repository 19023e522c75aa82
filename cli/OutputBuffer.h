#pragma once
// Output collected in one large buffer and written with fwrite when it is
// full, so that a filter of millions of lines makes few system calls.

#include <cstdio>
#include <string>
#include <string_view>

namespace tenkova::cli {

class OutputBuffer {
 public:
  // stream stays owned by the caller.
  explicit OutputBuffer(std::FILE* stream, std::size_t capacity = std::size_t{1} << 20);
  ~OutputBuffer();  // writes what is left; errors then go unnoticed, call Flush first
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Inline: the points filter appends a few pieces per line.
  void Append(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= capacity_) WriteOut();
  }
  void Append(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= capacity_) WriteOut();
  }

  // Writes the buffer and flushes the stream; false when the system reported
  // an error (now or at an earlier write).
  bool Flush();

 private:
  void WriteOut();

  std::FILE* stream_;
  std::size_t capacity_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tenkova::cli
