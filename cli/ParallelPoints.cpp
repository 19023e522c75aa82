#include "cli/ParallelPoints.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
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

struct Block {
  std::string input;  // the lines, each ended by '\n'
  std::int64_t firstLine = 0;
  std::string out;
  std::string err;
  bool allRead = true;
  bool done = false;
};

// The output text of a block, with the methods AppendPointLine uses.
struct BlockText {
  std::string& text;
  void Append(std::string_view s) { text.append(s); }
  void Append(char c) { text.push_back(c); }
};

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
  void Convert(Block& block, CalcMain& engine, BlockMessages& messages, CoordinateText& coordinate) {
    messages.SetTarget(&block.err);
    block.out.reserve(block.input.size() * (options_.slots ? 6 : 2));
    BlockText out{block.out};
    std::int64_t lineNumber = block.firstLine;
    std::size_t begin = 0;
    while (begin < block.input.size()) {
      const std::size_t end = block.input.find('\n', begin);
      const std::string_view line(block.input.data() + begin, end - begin);
      if (!AppendPointLine(line, engine, options_, coordinate, out)) {
        block.err.append(UnreadableLineText(lineNumber));
        block.err.push_back('\n');
        block.allRead = false;
      }
      ++lineNumber;
      begin = end + 1;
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

bool WriteAll(std::FILE* stream, const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace

ParallelPointsResult ConvertPointsInParallel(LineReader& reader, const CalcMain& loaded,
                                             const PointsOptions& options, int jobs, std::FILE* out,
                                             std::FILE* err) {
  ParallelPointsResult result;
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
    if (!WriteAll(out, front.out)) result.writeFailed = true;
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
    while (lines < kBlockLines && (more = reader.Next(line))) {
      block->input.append(line);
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
