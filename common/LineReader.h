#pragma once
// Streams the lines of a file as byte views, in bounded memory.
//
// A line ends at CR LF, at a lone CR or at a lone LF; the end is not part of
// the line. A last line without an end is still a line; an empty file has no
// lines. Bytes are never decoded.
//
// Memory stays bounded whatever the file holds: a line longer than the
// reader's limit (kMaxLineBytes unless given) is handed out as its first
// `limit` bytes, marked TooLong(), and the rest of it, up to its end, is
// read and dropped without being held. A file of NUL bytes without a line
// end (a sparse file, /dev/zero) is one such line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace tenkova {

// The longest line a reader hands out whole, in bytes: far above any real
// SIMA, parameter-file or point line (a few hundred bytes), small enough that
// holding one costs nothing.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// The first CR or LF in data[from, end), or end (the reader's search).
std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t end);

class LineReader {
 public:
  // Reads from file, which stays owned (and closed) by the caller. A line
  // longer than maxLine bytes is cut (see TooLong).
  explicit LineReader(std::FILE* file, std::size_t bufferSize = 1 << 16, std::size_t maxLine = kMaxLineBytes);

  // The next line, valid until the next call; false at the end of the file
  // or on a read error (see Failed).
  bool Next(std::string_view& line);

  // True when the line Next gave last was longer than the limit: it holds
  // the line's first maxLine bytes, and the next call goes on after the
  // line's end.
  bool TooLong() const { return tooLong_; }

  // True when reading stopped because the system reported an error.
  bool Failed() const { return failed_; }

  // Every block of bytes read from the file, in order and before any of its
  // lines is handed out (so that a copy of the file can be written while its
  // lines are read). Set before the first Next.
  void CopyBytesTo(std::function<void(std::string_view)> copy) { copy_ = std::move(copy); }

  // The number of bytes read from the file so far.
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  void Refill();
  bool SkipRestOfLongLine();

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t maxLine_;
  std::size_t begin_ = 0;  // start of the line being read
  std::size_t scan_ = 0;   // first byte not yet searched for a line end
  std::size_t end_ = 0;    // end of the bytes in the buffer
  std::uint64_t bytesRead_ = 0;
  std::function<void(std::string_view)> copy_;
  bool eof_ = false;
  bool failed_ = false;
  bool tooLong_ = false;
  bool skipping_ = false;  // dropping the rest of a line handed out TooLong
};

}  // namespace tenkova
