#include "batch/BlockRewrite.h"

#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "batch/TasksInFlight.h"

namespace tenkova {

namespace {

// Lines per block: large enough that handing blocks over costs nothing
// against converting them, small enough to keep every worker busy.
constexpr std::size_t kBlockLines = 8192;
// And bytes per block, so that a block of long lines stays small too.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
// Blocks in flight per worker (one being converted, one waiting): memory
// stays bounded however long the file is.
constexpr std::size_t kBlocksPerWorker = 2;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// What the counts of a line need of its rewrite.
struct LineCounts {
  CorrectionSteps corrections;
  RecordOutcome outcome = RecordOutcome::Unchanged;
  ConversionMethod method = ConversionMethod::Grid;
  HeightOutcome height = HeightOutcome::NotCorrected;
  bool isRecord = false;
  bool alreadyFailed = false;

  static LineCounts Of(const RecordRewrite& record) {
    return {record.corrections, record.outcome, record.method, record.height, record.isRecord, record.alreadyFailed};
  }
  void Into(RecordRewrite& record) const {
    record.corrections = corrections;
    record.outcome = outcome;
    record.method = method;
    record.height = height;
    record.isRecord = isRecord;
    record.alreadyFailed = alreadyFailed;
  }
};

struct Block final : ConversionWorkers::Task {
  const NumberPattern* pattern = nullptr;
  bool wholeRecords = true;
  const LineProducts* products = nullptr;
  // Read by the run's thread.
  std::int32_t firstLine = 0;         // the number of the block's first line (from 1)
  std::string input;                  // the lines one after another
  std::vector<std::size_t> lineEnds;  // where each line ends in input
  std::size_t tooLong = kNone;        // the line longer than the reader takes (the block's last)
  bool copyFailed = false;            // the copy failed while the block's last line was read
  // Written by the worker.
  std::string out;                     // the rewritten lines, each ended by CR LF
  std::vector<std::size_t> outEnds;    // where each line ends in out
  std::vector<RecordRewrite> records;  // one per line, when wholeRecords
  std::vector<LineCounts> counts;      // one per line, otherwise
  std::vector<HeldMessage> messages;   // in line order
  RowBytes made;                       // what products made of the lines
  std::vector<std::size_t> madeEnds;   // where what each line made ends in made
  std::size_t outOfMemory = kNone;     // the line at which the worker ran out of memory

  void Clear() {
    input.clear();
    lineEnds.clear();
    tooLong = kNone;
    copyFailed = false;
  }

  void Run(const PointConversion& conversion, HeldMessages& held) override {
    out.clear();
    outEnds.clear();
    messages.clear();
    made.Clear();
    madeEnds.clear();
    outOfMemory = kNone;
    held.HoldInto(&messages);
    std::size_t k = 0;
    try {
      if (wholeRecords) {
        records.resize(lineEnds.size());
      } else {
        counts.resize(lineEnds.size());
      }
      outEnds.reserve(lineEnds.size());
      out.reserve(input.size() + input.size() / 4 + 2 * lineEnds.size());
      if (products) madeEnds.reserve(lineEnds.size());
      std::size_t begin = 0;
      for (; k < lineEnds.size(); ++k) {
        const std::string_view line(input.data() + begin, lineEnds[k] - begin);
        begin = lineEnds[k];
        if (k == tooLong) {
          if (wholeRecords) {
            records[k] = RecordRewrite();
          } else {
            counts[k] = LineCounts();
          }
        } else {
          held.SetLine(k);
          const std::size_t lineStart = out.size();
          RecordRewrite record = RewriteRecord(line, *pattern, conversion, out);
          if (products) {
            const std::string_view text(out.data() + lineStart, out.size() - lineStart);
            products->Make(LineNumber(k), record, text, made);
          }
          if (wholeRecords) {
            records[k] = std::move(record);
          } else {
            counts[k] = LineCounts::Of(record);
          }
          out += "\r\n";
        }
        outEnds.push_back(out.size());
        if (products) madeEnds.push_back(made.Size());
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = k;
    }
    held.HoldInto(nullptr);
  }

  // The number of line k (from 0) of the block, as the run's thread counts
  // it (it stops at the largest).
  std::int32_t LineNumber(std::size_t k) const {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    return k >= static_cast<std::size_t>(kMost - firstLine) ? kMost : firstLine + static_cast<std::int32_t>(k);
  }
};

}  // namespace

BlockPassEnd RewriteInBlocks(LineReader& reader, const NumberPattern& pattern, ConversionWorkers& workers,
                             const OrderedLines& lines) {
  TasksInFlight<Block> tasks(workers);
  bool readingDone = false;
  std::int32_t linesRead = 0;  // as the run's thread counts them (it stops at the largest)

  // The next block of lines, given to a worker; none at the end of the file.
  const auto readBlock = [&]() {
    std::unique_ptr<Block> block = tasks.Spare();
    if (block) {
      block->Clear();
    } else {
      block = std::make_unique<Block>();
    }
    block->pattern = &pattern;
    block->wholeRecords = lines.wholeRecords;
    block->products = lines.products;
    block->firstLine = linesRead < std::numeric_limits<std::int32_t>::max() ? linesRead + 1 : linesRead;
    std::string_view line;
    while (block->lineEnds.size() < kBlockLines && block->input.size() < kBlockBytes) {
      if (!reader.Next(line)) {
        readingDone = true;
        break;
      }
      if (reader.TooLong()) {
        block->tooLong = block->lineEnds.size();
        block->lineEnds.push_back(block->input.size());
        readingDone = true;
        break;
      }
      block->input.append(line);
      block->lineEnds.push_back(block->input.size());
      if (lines.copyFailed()) {
        block->copyFailed = true;
        readingDone = true;
        break;
      }
    }
    if (block->lineEnds.empty()) return;
    const std::size_t count = block->lineEnds.size();
    const auto room = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - linesRead);
    linesRead = count >= room ? std::numeric_limits<std::int32_t>::max() : linesRead + static_cast<std::int32_t>(count);
    tasks.Submit(std::move(block));
  };

  const std::size_t most = kBlocksPerWorker * static_cast<std::size_t>(workers.Jobs());
  while (!readingDone && tasks.Size() < most) readBlock();

  // What was made of the block's first `taken` lines goes to the run.
  const auto handMade = [&lines](Block& block, std::size_t taken) {
    if (!lines.products || taken == 0) return;
    block.made.Shorten(block.madeEnds[taken - 1]);
    lines.takeMade(block.made);
  };

  MessageSink& messages = workers.Messages();
  std::int32_t done = 0;  // lines taken
  RecordRewrite counted;  // what take is given of a line when not wholeRecords
  while (!tasks.Empty()) {
    Block& block = tasks.Front();
    std::size_t nextMessage = 0;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < block.lineEnds.size(); ++k) {
      if (lines.stopBefore(done)) {
        handMade(block, k);
        return BlockPassEnd::Stopped;
      }
      if (done < std::numeric_limits<std::int32_t>::max()) ++done;
      if (k == block.tooLong) {
        handMade(block, k);
        lines.tooLong(done);
        return BlockPassEnd::Ended;
      }
      if (k == block.outOfMemory) {
        handMade(block, k);
        throw std::bad_alloc();
      }
      for (; nextMessage < block.messages.size() && block.messages[nextMessage].line == k; ++nextMessage) {
        const HeldMessage& message = block.messages[nextMessage];
        messages.ShowMessage(message.caption, message.text, message.icon);
      }
      const std::string_view text(block.out.data() + begin, block.outEnds[k] - begin);
      begin = block.outEnds[k];
      const RecordRewrite* record = &counted;
      if (lines.wholeRecords) {
        record = &block.records[k];
      } else {
        block.counts[k].Into(counted);
      }
      if (!lines.take(done, *record, text) || (block.copyFailed && k + 1 == block.lineEnds.size())) {
        handMade(block, k + 1);
        return BlockPassEnd::Ended;
      }
      lines.progress(done);
    }
    handMade(block, block.lineEnds.size());
    if (lines.blockTaken) lines.blockTaken();
    tasks.Recycle();
    if (!readingDone) readBlock();
  }
  // One thread asks once more before it finds the end of the file.
  if (lines.stopBefore(done)) return BlockPassEnd::Stopped;
  return BlockPassEnd::EndOfFile;
}

}  // namespace tenkova
