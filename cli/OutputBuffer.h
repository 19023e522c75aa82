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

  void Append(std::string_view text);
  void Append(char c);

  // Writes the buffer and flushes the stream; false when the system reported
  // an error (now or at an earlier write).
  bool Flush();

 private:
  void WriteIfFull();

  std::FILE* stream_;
  std::size_t capacity_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace tenkova::cli
