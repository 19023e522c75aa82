#include "common/LineReader.h"
#include "common/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tenkova {
namespace {

// A scratch file of this process's own. Not std::tmpfile: the Windows C
// runtime makes its files under names that test programs running side by side
// share, and then hands back null.
std::filesystem::path ScratchPath() {
  static const std::string tag = std::to_string(std::random_device{}());
  static int serial = 0;
  return std::filesystem::temp_directory_path() /
         ("tenkova-linereader-" + tag + "-" + std::to_string(++serial) + ".txt");
}

// Every line of bytes, read through a buffer of bufferSize with a limit of
// maxLine; a line the reader marks too long gets "!" in front. copied gets
// every byte the reader read, when given.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t bufferSize, std::size_t maxLine = kMaxLineBytes,
                                 std::string* copied = nullptr) {
  const std::filesystem::path path = ScratchPath();
  std::FILE* file = OpenFile(path, "w+b");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot make " << PathToUtf8(path);
    return {};
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  LineReader reader(file, bufferSize, maxLine);
  if (copied) reader.CopyBytesTo([copied](std::string_view block) { copied->append(block); });
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) {
    std::string text(reader.TooLong() ? "!" : "");
    text.append(line);
    lines.push_back(text);
  }
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.BytesRead(), bytes.size());
  std::fclose(file);
  std::filesystem::remove(path);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const LineCase kCases[] = {
    {"empty file", "", {}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR", "a\rb\r", {"a", "b"}},
    {"lone LF", "a\nb\n", {"a", "b"}},
    {"no final end", "a\r\nb", {"a", "b"}},
    {"empty lines count", "\r\n\r\n", {"", ""}},
    {"CR CR LF is two lines", "a\r\r\nb", {"a", "", "b"}},
    {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"mixed ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"only an end", "\r", {""}},
    {"bytes kept", std::string("\x83\x65\x83\x58\x83\x67,\xff\x00x", 9) + "\r\n",
     {std::string("\x83\x65\x83\x58\x83\x67,\xff\x00x", 9)}},
};

TEST(LineReader, SplitsAtEveryKindOfLineEnd) {
  // Small buffers put line ends, and the LF of a CR LF, on refill boundaries.
  for (const LineCase& c : kCases) {
    for (std::size_t size : {16u, 17u, 19u, 65536u}) {
      EXPECT_EQ(ReadAll(c.bytes, size), c.lines) << c.name << ", buffer " << size;
    }
  }
}

// The reader looks for the line ends eight bytes at a time: a line end at
// every position of such a block, several in one block, between bytes that
// lie next to CR and LF in value (TAB, VT, FF, NUL, and CR and LF with the
// high bit set), read through buffers of several sizes.
TEST(LineReader, FindsEveryLineEndBetweenLookalikeBytes) {
  const char lookalikes[] = {'\t', '\x0B', '\x0C', '\0', static_cast<char>(0x8A), static_cast<char>(0x8D),
                             static_cast<char>(0xFF), 'x'};
  const char* const ends[] = {"\n", "\r\n", "\r"};
  std::vector<std::string> expected;
  std::string bytes;
  int serial = 0;
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t repeat = 0; repeat < 3; ++repeat) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += lookalikes[(i + length + repeat) % sizeof lookalikes];
      expected.push_back(line);
      bytes += line;
      bytes += ends[serial++ % 3];
    }
  }
  for (const std::size_t size : {16u, 23u, 65536u}) {
    EXPECT_EQ(ReadAll(bytes, size), expected) << "buffer " << size;
  }
}

TEST(LineReader, CrLfSplitAcrossRefill) {
  for (std::size_t pad = 0; pad < 40; ++pad) {
    const std::string first(pad, 'x');
    EXPECT_EQ(ReadAll(first + "\r\nyy\r\n", 16), (std::vector<std::string>{first, "yy"})) << pad;
  }
}

TEST(LineReader, LinesLongerThanTheBuffer) {
  const std::string longLine(1000, 'q');
  EXPECT_EQ(ReadAll(longLine + "\r\n" + longLine, 16), (std::vector<std::string>{longLine, longLine}));
}

// A line as ReadAll gives one that was cut.
std::string Cut(const std::string& line) { return std::string("!").append(line); }

// A line over the limit comes out as its first bytes, marked; the rest of it
// is dropped up to its end, whatever that end is and wherever a refill cuts
// it, and the next line comes out whole.
TEST(LineReader, LineOverTheLimitIsCutMarkedAndTheRestDropped) {
  const std::string x25(25, 'x');
  const std::string x10(10, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"exactly the limit", std::string(10, 'y') + "\r\nz", {std::string(10, 'y'), "z"}},
      {"one over", std::string(11, 'y') + "\r\nz", {Cut(std::string(10, 'y')), "z"}},
      {"CR LF end", "short\r\n" + x25 + "\r\nnext\r\n", {"short", Cut(x10), "next"}},
      {"lone CR end", x25 + "\rnext", {Cut(x10), "next"}},
      {"LF end", x25 + "\nnext\n", {Cut(x10), "next"}},
      {"no end", "a\n" + x25, {"a", Cut(x10)}},
      {"empty line after", x25 + "\r\n\r\nb", {Cut(x10), "", "b"}},
      {"two long lines", x25 + "\r" + x25 + "\n", {Cut(x10), Cut(x10)}},
      {"very long", std::string(100000, 'w') + "\r\nend", {Cut(std::string(10, 'w')), "end"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t size : {16u, 17u, 26u, 27u, 64u, 65536u}) {
      std::string copied;
      EXPECT_EQ(ReadAll(c.bytes, size, 10, &copied), c.lines) << c.name << ", buffer " << size;
      EXPECT_EQ(copied, c.bytes) << c.name << ", buffer " << size;
    }
  }
}

// What a file without line ends (a sparse file, /dev/zero) is read as: one
// line of the limit, held in memory no larger than about twice the limit.
TEST(LineReader, DefaultLimitTakesAMebibyteLine) {
  const std::string whole(kMaxLineBytes, 'a');
  EXPECT_EQ(ReadAll(whole + "\n", 1 << 16), (std::vector<std::string>{whole}));
  EXPECT_EQ(ReadAll(whole + "b\nc", 1 << 16), (std::vector<std::string>{Cut(whole), "c"}));
}

}  // namespace
}  // namespace tenkova
