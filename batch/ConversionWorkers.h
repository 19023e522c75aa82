#pragma once
// Worker threads of a run, each with a point conversion of its own (an engine
// sharing the loaded grid), for converting the records of a file in blocks
// on several cores. A worker's conversion raises its messages into the task
// it works on, each marked with the line it came with, so that the run's
// thread shows them where one thread would have shown them.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "common/MessageSink.h"
#include "common/PointConversion.h"

namespace tenkova {

// Makes the conversion of one worker: state of its own, its messages to
// messages (which outlives it). Called on the run's thread.
using WorkerConversionMaker = std::function<PointConversion(MessageSink& messages)>;

// A message a worker's conversion raised, held for the run's thread.
struct HeldMessage {
  std::size_t line = 0;  // the line of the task during which it came (from 0)
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::None;
};

// The sink of a worker's conversion: holds each message with the line set
// last, or passes it on to the sink a task gives.
class HeldMessages final : public MessageSink {
 public:
  void HoldInto(std::vector<HeldMessage>* held) { held_ = held; }
  void SetLine(std::size_t line) { line_ = line; }
  void PassTo(MessageSink* sink) { passTo_ = sink; }
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

 private:
  std::vector<HeldMessage>* held_ = nullptr;
  MessageSink* passTo_ = nullptr;
  std::size_t line_ = 0;
};

class ConversionWorkers {
 public:
  // Work a worker does with its conversion; the run's thread waits for it
  // (Wait) before it reads what the task wrote.
  class Task {
   public:
    virtual ~Task() = default;
    virtual void Run(const PointConversion& conversion, HeldMessages& messages) = 0;

   private:
    friend class ConversionWorkers;
    bool done_ = true;  // nothing pending: Wait returns at once for a task never given
  };

  // jobs >= 1 threads, each with a conversion from make; messages is where
  // the run's thread shows the messages the tasks held (Messages()). Fewer
  // when the system refuses threads: Jobs() says how many (perhaps 0).
  ConversionWorkers(int jobs, const WorkerConversionMaker& make, MessageSink& messages);
  ~ConversionWorkers();  // waits for the tasks given and ends the threads
  ConversionWorkers(const ConversionWorkers&) = delete;
  ConversionWorkers& operator=(const ConversionWorkers&) = delete;

  int Jobs() const { return static_cast<int>(threads_.size()); }
  MessageSink& Messages() const { return messages_; }

  // Hands the task to the next free worker; it must live until Wait has
  // returned for it.
  void Submit(Task& task);
  // Returns once the task has run.
  void Wait(Task& task);

 private:
  struct Worker {
    HeldMessages messages;
    PointConversion conversion;
  };
  void Work(Worker& worker);

  MessageSink& messages_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable taskDone_;
  std::queue<Task*> todo_;
  bool stop_ = false;
};

}  // namespace tenkova
