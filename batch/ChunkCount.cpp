#include "batch/ChunkCount.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "batch/RecordRewrite.h"
#include "batch/TasksInFlight.h"
#include "common/LineReader.h"
#include "common/ReadBuffer.h"

namespace tenkova {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// IsA01Record looks at no more than this many bytes of a line: a line at
// least this long has its ten characters, whatever they are.
constexpr std::size_t kRecordBytes = 20;
// Bytes of the next chunk copied after a chunk, so that a line running on
// past the chunk's end shows its first kRecordBytes there.
constexpr std::size_t kLookAhead = 64;

// Where the line after the line end at e begins (CR LF is one end).
std::size_t NextStart(const char* data, std::size_t e, std::size_t n) {
  return data[e] == '\r' && e + 1 < n && data[e + 1] == '\n' ? e + 2 : e + 1;
}

struct Chunk final : ConversionWorkers::Task {
  // Read by the run's thread.
  std::optional<ReadBuffer> storage;  // the bytes below
  char* bytes = nullptr;              // the chunk, then the look-ahead (in storage)
  std::size_t size = 0;       // bytes of the chunk
  std::size_t lookAhead = 0;  // bytes of the next chunk after them (fewer only at the end of the file)
  bool atFileStart = false;
  char before = 0;  // the byte before the chunk, when not at the file's start
  // Counted by the worker: the lines that begin in the chunk.
  std::int64_t starts = 0;
  std::int64_t records = 0;
  std::size_t openEnd = kNone;    // where the line begun before the chunk ends in it (kNone: not here)
  std::size_t lastStart = kNone;  // where the last line begun here begins
  bool lastOpen = false;          // and it has no end in the chunk

  void Run(const PointConversion&, HeldMessages&) override { Count(); }

  void Count() {
    starts = records = 0;
    openEnd = lastStart = kNone;
    lastOpen = false;
    const char* data = bytes;
    const std::size_t n = size;
    std::size_t s = 0;  // the next line's start
    if (!atFileStart && before == '\r') {
      s = data[0] == '\n' ? 1 : 0;  // the LF of a CR LF ends no further line
    } else if (!atFileStart && before != '\n') {
      // Inside a line begun before: it ends at the chunk's first CR or LF.
      const std::size_t e = FindLineEnd(data, 0, n);
      if (e == n) return;
      openEnd = e;
      s = NextStart(data, e, n);
    }
    while (s < n) {
      const std::size_t e = FindLineEnd(data, s, n);
      ++starts;
      lastStart = s;
      std::string_view line;
      if (e < n) {
        line = std::string_view(data + s, e - s);
      } else {
        // It runs on past the chunk: its first bytes, with the next chunk's
        // (or up to the end of the file).
        const std::size_t limit = std::min(s + kRecordBytes, n + lookAhead);
        line = std::string_view(data + s, FindLineEnd(data, s, limit) - s);
        lastOpen = true;
      }
      if (IsA01Record(line)) ++records;
      if (e == n) break;
      s = NextStart(data, e, n);
    }
  }
};

std::int32_t Saturated(std::int64_t count) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ChunkCount CountLinesInChunks(std::FILE* file, ConversionWorkers& workers, ContentHasher* hasher, std::size_t chunkSize,
                              std::size_t maxLine) {
  chunkSize = std::max(chunkSize, kLookAhead);
  const std::size_t most = 2 * static_cast<std::size_t>(std::max(workers.Jobs(), 1));
  TasksInFlight<Chunk> chunks(workers);

  std::int64_t lines = 0;
  std::int64_t records = 0;
  std::uint64_t base = 0;       // where the next chunk taken begins in the file
  bool open = false;            // a line begun in a chunk taken has no end seen yet
  std::uint64_t openStart = 0;  // where it begins
  bool tooLong = false;
  // Adds up the front chunk's counts, in file order.
  const auto takeFront = [&]() {
    Chunk& chunk = chunks.Front();
    if (open) {
      const std::uint64_t reached = base + (chunk.openEnd != kNone ? chunk.openEnd : chunk.size);
      if (reached - openStart > maxLine) tooLong = true;
      if (chunk.openEnd != kNone) open = false;
    }
    lines += chunk.starts;
    records += chunk.records;
    if (chunk.lastOpen) {
      open = true;
      openStart = base + chunk.lastStart;
    }
    base += chunk.size;
    chunks.Recycle();
  };

  std::unique_ptr<Chunk> waiting;  // read, waiting for the next chunk's first bytes
  bool failed = false;
  bool atFileStart = true;
  char before = 0;
  while (!tooLong) {
    std::unique_ptr<Chunk> chunk = chunks.Spare();
    if (!chunk) {
      chunk = std::make_unique<Chunk>();
      chunk->storage.emplace(chunkSize + kLookAhead);
      chunk->bytes = chunk->storage->Data();
    }
    const std::size_t n = std::fread(chunk->bytes, 1, chunkSize, file);
    if (n < chunkSize && std::ferror(file)) failed = true;
    if (n > 0) {
      if (hasher) hasher->Add(chunk->bytes, n);
      chunk->size = n;
      chunk->lookAhead = 0;
      chunk->atFileStart = atFileStart;
      chunk->before = before;
      atFileStart = false;
      before = chunk->bytes[n - 1];
      if (waiting) {
        waiting->lookAhead = std::min(kLookAhead, n);
        std::copy_n(chunk->bytes, waiting->lookAhead, waiting->bytes + waiting->size);
        chunks.Submit(std::move(waiting));
      }
      waiting = std::move(chunk);
    }
    if (failed || n < chunkSize) break;
    while (chunks.Size() >= most && !tooLong) takeFront();
  }
  if (waiting && !failed && !tooLong) chunks.Submit(std::move(waiting));
  while (!chunks.Empty()) takeFront();
  if (open && base - openStart > maxLine) tooLong = true;

  ChunkCount count;
  count.complete = !failed && !tooLong;
  count.lines = Saturated(lines);
  count.records = Saturated(records);
  return count;
}

}  // namespace tenkova
