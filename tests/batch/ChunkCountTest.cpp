// The survey's count on workers against the count through LineReader: the
// same lines, records and digest for every kind of line end and record,
// lines running across chunks (and CR LF cut between two), and a line too
// long found wherever it lies, through small chunks; and CountRecords with
// workers giving the tally it gives without them, errors included.

#include "batch/ChunkCount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "batch/FileOperations.h"
#include "batch/FileRewrite.h"
#include "batch/RecordRewrite.h"
#include "common/LineReader.h"
#include "common/Platform.h"
#include "tests/batch/TestFiles.h"
#include "tests/support/QuietSink.h"

namespace tenkova {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

struct Counted {
  bool complete = false;
  std::int32_t lines = 0;
  std::int32_t records = 0;
  Hash128 hash;
};

ConversionWorkers MakeWorkers(int jobs, MessageSink& sink) {
  return ConversionWorkers(
      jobs, [](MessageSink&) { return PointConversion([](double x, double y) { return ConvertedPoint(x, y); }); },
      sink);
}

// Through CountLinesInChunks.
Counted InChunks(const std::filesystem::path& path, int jobs, std::size_t chunk, std::size_t maxLine) {
  test::QuietSink sink;
  ConversionWorkers workers = MakeWorkers(jobs, sink);
  std::FILE* file = OpenFile(path, "rb");
  EXPECT_NE(file, nullptr);
  ContentHasher hasher;
  const ChunkCount count = CountLinesInChunks(file, workers, &hasher, chunk, maxLine);
  std::fclose(file);
  return {count.complete, count.lines, count.records, hasher.Result()};
}

// Through LineReader, as the survey counts on one thread; not complete when
// a line is longer than maxLine.
Counted ThroughReader(const std::filesystem::path& path, std::size_t maxLine) {
  std::FILE* file = OpenFile(path, "rb");
  EXPECT_NE(file, nullptr);
  LineReader reader(file, 1 << 16, maxLine);
  ContentHasher hasher;
  reader.CopyBytesTo([&](std::string_view bytes) { hasher.Add(bytes.data(), bytes.size()); });
  Counted counted;
  counted.complete = true;
  std::string_view line;
  while (reader.Next(line)) {
    if (reader.TooLong()) {
      counted.complete = false;
      break;
    }
    ++counted.lines;
    if (IsA01Record(line)) ++counted.records;
  }
  std::fclose(file);
  counted.hash = hasher.Result();
  return counted;
}

// Lines of every kind: records and near-records (a01, A011, too few
// characters, double-byte characters at the ten-character edge), empty
// lines, every line end, and lines long enough to run across chunks.
std::string RandomText(std::mt19937& random, std::size_t lines) {
  const char* const heads[] = {"A01,", "a01,", "A011,", "A0", "A01", "B01,", "", "A01,\x83\x65\x83\x58"};
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  std::uniform_int_distribution<int> pick(0, 1000);
  std::string text;
  for (std::size_t k = 0; k < lines; ++k) {
    text += heads[pick(random) % 8];
    const int body = pick(random) % 4 == 0 ? pick(random) % 300 : pick(random) % 16;
    for (int i = 0; i < body; ++i) text += pick(random) % 7 == 0 ? '\x82' : static_cast<char>('a' + i % 26);
    if (k + 1 < lines || pick(random) % 2 == 0) text += ends[pick(random) % 5];
  }
  return text;
}

TEST(ChunkCount, SameCountsAsTheReader) {
  TempFolder folder;
  std::mt19937 random(2026);
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    const std::filesystem::path path = folder / ("f" + std::to_string(round) + ".sim");
    WriteBytes(path, round == 0 ? std::string() : RandomText(random, static_cast<std::size_t>(round * 7)));
    const Counted expected = ThroughReader(path, kMaxLineBytes);
    for (const std::size_t chunk : {64u, 65u, 97u, 1000u}) {
      for (const int jobs : {1, 3}) {
        SCOPED_TRACE("round " + std::to_string(round) + " chunk " + std::to_string(chunk) + " jobs " +
                     std::to_string(jobs));
        const Counted counted = InChunks(path, jobs, chunk, kMaxLineBytes);
        ASSERT_TRUE(counted.complete);
        EXPECT_EQ(counted.lines, expected.lines);
        EXPECT_EQ(counted.records, expected.records);
        EXPECT_EQ(counted.hash, expected.hash);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 60 * 8);
}

// A line of exactly the limit passes; one byte more is found, wherever it
// begins and ends against the chunks, with or without its end.
TEST(ChunkCount, LineOverTheLimitIsNotCountedHere) {
  TempFolder folder;
  constexpr std::size_t kLimit = 150;
  constexpr std::size_t kChunk = 64;
  int cases = 0;
  for (std::size_t before = 0; before < 70; before += 3) {
    for (const std::size_t length : {kLimit, kLimit + 1}) {
      for (const char* end : {"\r\n", "\r", ""}) {
        std::string text = "A01," + std::string(before, 'p') + "\r\n";
        text += std::string(length, 'q');
        text += end;
        if (*end != '\0') text += "A01,1,P1,1.0,2.0,\r\n";
        const std::filesystem::path path = folder / "long.sim";
        WriteBytes(path, text);
        SCOPED_TRACE(std::to_string(before) + " " + std::to_string(length) + " " + std::to_string(*end));
        const Counted expected = ThroughReader(path, kLimit);
        const Counted counted = InChunks(path, 2, kChunk, kLimit);
        EXPECT_EQ(counted.complete, length == kLimit);
        EXPECT_EQ(counted.complete, expected.complete);
        if (counted.complete) {
          EXPECT_EQ(counted.lines, expected.lines);
          EXPECT_EQ(counted.records, expected.records);
        }
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 100);
}

// CountRecords on workers gives the tally it gives on one thread: counts,
// digest, and the errors (a line too long names its line, a missing file).
TEST(ChunkCount, CountRecordsOnWorkersGivesTheSameTally) {
  TempFolder folder;
  std::mt19937 random(7);
  WriteBytes(folder / "plain.sim", RandomText(random, 5000));
  WriteBytes(folder / "empty.sim", "");
  WriteBytes(folder / "long.sim", "A01,1,P1,1.0,2.0,\r\n" + std::string(kMaxLineBytes + 1, 'x') + "\r\nA01,\r\n");
  test::QuietSink sink;
  ConversionWorkers workers = MakeWorkers(3, sink);
  FileOperations files;
  for (const char* name : {"plain.sim", "empty.sim", "long.sim", "missing.sim"}) {
    SCOPED_TRACE(name);
    for (const bool hash : {false, true}) {
      const RecordTally one = CountRecords(folder / name, files, hash);
      const RecordTally many = CountRecords(folder / name, files, hash, &workers);
      EXPECT_EQ(many.lines, one.lines);
      EXPECT_EQ(many.records, one.records);
      EXPECT_EQ(many.error, one.error);
      EXPECT_EQ(many.digest, one.digest);
    }
  }
  EXPECT_NE(CountRecords(folder / "long.sim", files).error, "");
  EXPECT_GT(CountRecords(folder / "plain.sim", files).records, 100);
}

}  // namespace
}  // namespace tenkova
