#include "batch/ConversionWorkers.h"

#include <system_error>

namespace tenkova {

void HeldMessages::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  if (passTo_) {
    passTo_->ShowMessage(caption, text, icon);
    return;
  }
  if (held_) held_->push_back(HeldMessage{line_, std::string(caption), std::string(text), icon});
}

ConversionWorkers::ConversionWorkers(int jobs, const WorkerConversionMaker& make, MessageSink& messages)
    : messages_(messages) {
  if (jobs < 1) jobs = 1;
  // Every conversion is made here, on the run's thread, before any worker
  // starts: making one reads the loaded engine.
  for (int k = 0; k < jobs; ++k) {
    auto worker = std::make_unique<Worker>();
    worker->conversion = make(worker->messages);
    workers_.push_back(std::move(worker));
  }
  // The system may refuse threads (too little memory for their stacks):
  // then the workers are those it gave, perhaps none.
  threads_.reserve(workers_.size());  // no allocation once a thread runs
  try {
    for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { Work(*w); });
  } catch (const std::system_error&) {
  }
  workers_.resize(threads_.size());
}

ConversionWorkers::~ConversionWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ConversionWorkers::Submit(Task& task) {
  {
    std::lock_guard lock(mutex_);
    todo_.push(&task);
    task.done_ = false;  // once it is queued
  }
  workReady_.notify_one();
}

void ConversionWorkers::Wait(Task& task) {
  std::unique_lock lock(mutex_);
  taskDone_.wait(lock, [&] { return task.done_; });
}

void ConversionWorkers::Work(Worker& worker) {
  for (;;) {
    Task* task = nullptr;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return !todo_.empty() || stop_; });
      if (todo_.empty()) return;
      task = todo_.front();
      todo_.pop();
    }
    task->Run(worker.conversion, worker.messages);
    {
      std::lock_guard lock(mutex_);
      task->done_ = true;
    }
    taskDone_.notify_all();
  }
}

}  // namespace tenkova
