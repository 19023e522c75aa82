#pragma once
// Streams the lines of a file as byte views, in constant memory.
//
// A line ends at CR LF, at a lone CR or at a lone LF; the end is not part of
// the line. A last line without an end is still a line; an empty file has no
// lines. Bytes are never decoded.

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tenkova {

class LineReader {
 public:
  // Reads from file, which stays owned (and closed) by the caller.
  explicit LineReader(std::FILE* file, std::size_t bufferSize = 1 << 16);

  // The next line, valid until the next call; false at the end of the file
  // or on a read error (see Failed).
  bool Next(std::string_view& line);

  // True when reading stopped because the system reported an error.
  bool Failed() const { return failed_; }

 private:
  void Refill();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // start of the line being read
  std::size_t scan_ = 0;   // first byte not yet searched for a line end
  std::size_t end_ = 0;    // end of the bytes in the buffer
  bool eof_ = false;
  bool failed_ = false;
};

}  // namespace tenkova
