#include "cli/ParallelPoints.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "cli/ConsoleText.h"
#include "cli/PointOutput.h"

namespace tenkova::cli {

namespace {

// Lines per block: large enough that handing blocks over costs nothing
// against converting them, small enough to keep every worker busy.
constexpr std::size_t kBlockLines = 8192;
// And bytes per block, so that a block of long lines stays small too.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

constexpr std::size_t kSlotCount = 8;

// A slot a worker's engine has not written since the block began: its text
// at that moment is the one the slot held at the end of the block before,
// which only the writer knows. No stage writes a NUL byte.
const std::string kNotYetWritten(1, '\0');

struct Block {
  std::string input;  // the lines, each ended by '\n'
  std::vector<std::size_t> tooLong;  // lines (from 0) longer than the reader takes, given as empty lines
  std::int64_t firstLine = 0;
  std::string out;
  // Where out lacks the text of a slot not yet written in this block: the
  // offset in out and the slot.
  std::vector<std::pair<std::size_t, std::size_t>> slotGaps;
  // The slots' texts at the end of the block; none for a slot the block
  // never wrote.
  std::array<std::optional<std::string>, kSlotCount> slotsAtEnd;
  std::string err;
  bool allRead = true;
  bool done = false;
};

// The output text of a block, with the methods AppendPointLine uses.
struct BlockText {
  Block& block;
  void Append(std::string_view s) { block.out.append(s); }
  void Append(char c) { block.out.push_back(c); }
  void AppendSlot(std::size_t k, const Slot& slot) {
    const std::string& text = slot.Text();
    if (text == kNotYetWritten) {
      block.slotGaps.emplace_back(block.out.size(), k);
    } else {
      block.out.append(text);
    }
  }
};

EngineSlots SlotsNotYetWritten() {
  EngineSlots slots;
  for (Slot* slot : {&slots.LatTokyo, &slots.LonTokyo, &slots.LatJgd, &slots.LonJgd, &slots.XTokyo, &slots.YTokyo,
                     &slots.XJgd, &slots.YJgd}) {
    *slot = Slot(kNotYetWritten);
  }
  return slots;
}

std::array<const Slot*, kSlotCount> SlotsOf(const EngineSlots& slots) {
  return {&slots.LatTokyo, &slots.LonTokyo, &slots.LatJgd, &slots.LonJgd,
          &slots.XTokyo,   &slots.YTokyo,   &slots.XJgd,   &slots.YJgd};
}

// A worker's engine messages, collected into the block it converts, each
// as the console prints it: "caption: text" on one line.
class BlockMessages final : public MessageSink {
 public:
  void SetTarget(std::string* err) { err_ = err; }
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon) override {
    std::string line(caption);
    line += ": ";
    line += text;
    err_->append(OneLine(line));
    err_->push_back('\n');
  }

 private:
  std::string* err_ = nullptr;
};

class Pipeline {
 public:
  Pipeline(const CalcMain& loaded, const PointsOptions& options) : loaded_(loaded), options_(options) {}

  void Worker() {
    BlockMessages messages;
    CalcMain engine(messages, loaded_);
    CoordinateText coordinate;
    for (;;) {
      Block* block = nullptr;
      {
        std::unique_lock lock(mutex_);
        workReady_.wait(lock, [&] { return !todo_.empty() || stop_; });
        if (todo_.empty()) return;
        block = todo_.front();
        todo_.pop();
      }
      Convert(*block, engine, messages, coordinate);
      {
        std::lock_guard lock(mutex_);
        block->done = true;
      }
      blockDone_.notify_all();
    }
  }

  void Submit(Block* block) {
    {
      std::lock_guard lock(mutex_);
      todo_.push(block);
    }
    workReady_.notify_one();
  }

  void WaitDone(const Block& block) {
    std::unique_lock lock(mutex_);
    blockDone_.wait(lock, [&] { return block.done; });
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    workReady_.notify_all();
  }

 private:
  // A block begins with every slot marked not yet written: one thread
  // would go on with the slots the line before left (a point that fails
  // early writes only some of them), and the writer fills those in.
  void Convert(Block& block, CalcMain& engine, BlockMessages& messages, CoordinateText& coordinate) {
    messages.SetTarget(&block.err);
    if (options_.slots) engine.SetSlots(SlotsNotYetWritten());
    block.out.reserve(block.input.size() * (options_.slots ? 6 : 2));
    BlockText out{block};
    std::int64_t lineNumber = block.firstLine;
    std::size_t begin = 0;
    std::size_t index = 0;
    std::size_t nextTooLong = 0;
    while (begin < block.input.size()) {
      const std::size_t end = block.input.find('\n', begin);
      const std::string_view line(block.input.data() + begin, end - begin);
      if (nextTooLong < block.tooLong.size() && block.tooLong[nextTooLong] == index) {
        ++nextTooLong;
        out.Append(kUnreadableAnswer);
        block.err.append(TooLongLineText(lineNumber));
        block.err.push_back('\n');
        block.allRead = false;
      } else if (!AppendPointLine(line, engine, options_, coordinate, out)) {
        block.err.append(UnreadableLineText(lineNumber));
        block.err.push_back('\n');
        block.allRead = false;
      }
      ++lineNumber;
      ++index;
      begin = end + 1;
    }
    if (options_.slots) {
      const auto slots = SlotsOf(engine.Slots());
      for (std::size_t k = 0; k < kSlotCount; ++k) {
        const std::string& text = slots[k]->Text();
        if (text != kNotYetWritten) block.slotsAtEnd[k] = text;
      }
    }
  }

  const CalcMain& loaded_;
  const PointsOptions& options_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable blockDone_;
  std::queue<Block*> todo_;
  bool stop_ = false;
};

bool WriteAll(std::FILE* stream, std::string_view text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace

ParallelPointsResult ConvertPointsInParallel(LineReader& reader, const CalcMain& loaded,
                                             const PointsOptions& options, int jobs, std::FILE* out,
                                             std::FILE* err) {
  ParallelPointsResult result;
  // The slot texts as one thread would hold them after the blocks written
  // so far: at first the loaded engine's (read before any worker starts).
  std::array<std::string, kSlotCount> slotTexts;
  {
    const auto slots = SlotsOf(loaded.Slots());
    for (std::size_t k = 0; k < kSlotCount; ++k) slotTexts[k] = slots[k]->Text();
  }
  Pipeline pipeline(loaded, options);
  std::vector<std::thread> workers;
  for (int k = 0; k < jobs; ++k) workers.emplace_back([&pipeline] { pipeline.Worker(); });

  // Blocks in input order; at most two per worker in flight (one being
  // converted, one waiting), so memory stays bounded however long the input
  // is: about 1.5 MB a block with the slot texts.
  std::deque<std::unique_ptr<Block>> inFlight;
  const std::size_t maxInFlight = 2 * static_cast<std::size_t>(jobs);
  auto writeFront = [&] {
    Block& front = *inFlight.front();
    pipeline.WaitDone(front);
    std::size_t written = 0;
    for (const auto& [offset, k] : front.slotGaps) {
      if (!WriteAll(out, std::string_view(front.out).substr(written, offset - written)) ||
          !WriteAll(out, slotTexts[k])) {
        result.writeFailed = true;
      }
      written = offset;
    }
    if (!WriteAll(out, std::string_view(front.out).substr(written))) result.writeFailed = true;
    for (std::size_t k = 0; k < kSlotCount; ++k) {
      if (front.slotsAtEnd[k]) slotTexts[k] = *front.slotsAtEnd[k];
    }
    if (!front.err.empty()) {
      WriteAll(err, front.err);
      std::fflush(err);
    }
    if (!front.allRead) result.allRead = false;
    inFlight.pop_front();
  };

  std::string_view line;
  std::int64_t lineNumber = 0;
  bool more = true;
  while (more) {
    auto block = std::make_unique<Block>();
    block->firstLine = lineNumber + 1;
    std::size_t lines = 0;
    while (lines < kBlockLines && block->input.size() < kBlockBytes && (more = reader.Next(line))) {
      if (reader.TooLong()) {
        block->tooLong.push_back(lines);
      } else {
        block->input.append(line);
      }
      block->input.push_back('\n');
      ++lines;
    }
    lineNumber += static_cast<std::int64_t>(lines);
    if (lines == 0) break;
    pipeline.Submit(block.get());
    inFlight.push_back(std::move(block));
    while (inFlight.size() >= maxInFlight) writeFront();
  }
  while (!inFlight.empty()) writeFront();
  pipeline.Stop();
  for (std::thread& worker : workers) worker.join();
  return result;
}

}  // namespace tenkova::cli
