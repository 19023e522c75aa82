// LineReader over arbitrary bytes, against a plain reference split of the
// same bytes: the lines (ends CR LF, lone CR, lone LF; a last line without an
// end still a line) must match exactly, cut to the limit and marked when
// longer, and the copy of the bytes read must give back every byte. The
// first byte picks a small buffer size and the second a small limit, so
// lines longer than the buffer or the limit and CR LF pairs cut by a refill
// are all met.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/LineReader.h"
#include "fuzz/FuzzCheck.h"

namespace {

struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> Split(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
      lines.push_back({std::string(bytes.substr(begin, i - begin)), crlf ? "\r\n" : std::string(1, bytes[i])});
      if (crlf) ++i;
      begin = i + 1;
    }
  }
  if (begin < bytes.size()) lines.push_back({std::string(bytes.substr(begin)), ""});
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t bufferSize = 1 + data[0] % 64;
  const std::size_t maxLine = 1 + data[1] % 96;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  // A memory stream (POSIX; the fuzz targets are built on Linux only).
  std::string copy(bytes);
  std::FILE* file = fmemopen(copy.data(), copy.size(), "r");
  TENKOVA_FUZZ_CHECK(file != nullptr);

  const std::vector<Line> expected = Split(bytes);
  tenkova::LineReader reader(file, bufferSize, maxLine);
  std::string copied;
  reader.CopyBytesTo([&copied](std::string_view block) { copied.append(block); });
  std::string_view line;
  std::size_t n = 0;
  while (reader.Next(line)) {
    TENKOVA_FUZZ_CHECK(n < expected.size());
    const std::string& text = expected[n].text;
    TENKOVA_FUZZ_CHECK(reader.TooLong() == (text.size() > maxLine));
    TENKOVA_FUZZ_CHECK(line == std::string_view(text).substr(0, maxLine));
    ++n;
  }
  TENKOVA_FUZZ_CHECK(!reader.Failed());
  TENKOVA_FUZZ_CHECK(n == expected.size());
  TENKOVA_FUZZ_CHECK(copied == bytes);
  TENKOVA_FUZZ_CHECK(reader.BytesRead() == bytes.size());
  std::fclose(file);
  return 0;
}
