#include "batch/BlockRewrite.h"

#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
  // Read by the run's thread.
  std::string input;                  // the lines one after another
  std::vector<std::size_t> lineEnds;  // where each line ends in input
  std::size_t tooLong = kNone;        // the line longer than the reader takes (the block's last)
  bool copyFailed = false;            // the copy failed while the block's last line was read
  // Written by the worker.
  std::string out;                    // the rewritten lines, each ended by CR LF
  std::vector<std::size_t> outEnds;   // where each line ends in out
  std::vector<RecordRewrite> records;  // one per line, when wholeRecords
  std::vector<LineCounts> counts;     // one per line, otherwise
  std::vector<HeldMessage> messages;  // in line order
  std::size_t outOfMemory = kNone;    // the line at which the worker ran out of memory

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
          if (wholeRecords) {
            records[k] = RewriteRecord(line, *pattern, conversion, out);
          } else {
            counts[k] = LineCounts::Of(RewriteRecord(line, *pattern, conversion, out));
          }
          out += "\r\n";
        }
        outEnds.push_back(out.size());
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = k;
    }
    held.HoldInto(nullptr);
  }
};

}  // namespace

BlockPassEnd RewriteInBlocks(LineReader& reader, const NumberPattern& pattern, ConversionWorkers& workers,
                             const OrderedLines& lines) {
  std::deque<std::unique_ptr<Block>> inFlight;
  std::vector<std::unique_ptr<Block>> spare;
  bool readingDone = false;

  // The next block of lines, given to a worker; none at the end of the file.
  const auto readBlock = [&]() {
    std::unique_ptr<Block> block;
    if (spare.empty()) {
      block = std::make_unique<Block>();
    } else {
      block = std::move(spare.back());
      spare.pop_back();
      block->Clear();
    }
    block->pattern = &pattern;
    block->wholeRecords = lines.wholeRecords;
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
    inFlight.push_back(std::move(block));
    workers.Submit(*inFlight.back());
  };

  // Every block handed out is waited for before it goes, whatever ends the
  // pass: the workers write into them.
  struct Drain {
    std::deque<std::unique_ptr<Block>>& blocks;
    ConversionWorkers& workers;
    ~Drain() {
      for (auto& block : blocks) workers.Wait(*block);
    }
  } drain{inFlight, workers};

  const std::size_t most = kBlocksPerWorker * static_cast<std::size_t>(workers.Jobs());
  while (!readingDone && inFlight.size() < most) readBlock();

  MessageSink& messages = workers.Messages();
  std::int32_t done = 0;  // lines taken
  RecordRewrite counted;  // what take is given of a line when not wholeRecords
  while (!inFlight.empty()) {
    Block& block = *inFlight.front();
    workers.Wait(block);
    std::size_t nextMessage = 0;
    std::size_t begin = 0;
    for (std::size_t k = 0; k < block.lineEnds.size(); ++k) {
      if (lines.stopBefore(done)) return BlockPassEnd::Stopped;
      if (done < std::numeric_limits<std::int32_t>::max()) ++done;
      if (k == block.tooLong) {
        lines.tooLong(done);
        return BlockPassEnd::Ended;
      }
      if (k == block.outOfMemory) throw std::bad_alloc();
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
      if (!lines.take(done, *record, text)) return BlockPassEnd::Ended;
      if (block.copyFailed && k + 1 == block.lineEnds.size()) return BlockPassEnd::Ended;
      lines.progress(done);
    }
    if (lines.blockTaken) lines.blockTaken();
    spare.push_back(std::move(inFlight.front()));
    inFlight.pop_front();
    if (!readingDone) readBlock();
  }
  // One thread asks once more before it finds the end of the file.
  if (lines.stopBefore(done)) return BlockPassEnd::Stopped;
  return BlockPassEnd::EndOfFile;
}

}  // namespace tenkova
