#pragma once
// Tasks of one kind handed to a run's workers in order and taken back in the
// same order, the spent ones kept to be filled again: the pipeline of the
// block pass and of the survey's chunks. Every task handed out is waited
// for before it goes, whatever ends its user: a worker writes into it.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "batch/ConversionWorkers.h"

namespace tenkova {

template <typename Task>
class TasksInFlight {
 public:
  explicit TasksInFlight(ConversionWorkers& workers) : workers_(workers) {}
  ~TasksInFlight() {
    for (auto& task : inFlight_) workers_.Wait(*task);
  }
  TasksInFlight(const TasksInFlight&) = delete;
  TasksInFlight& operator=(const TasksInFlight&) = delete;

  // A spent task to fill again; null when there is none.
  std::unique_ptr<Task> Spare() {
    if (spare_.empty()) return nullptr;
    std::unique_ptr<Task> task = std::move(spare_.back());
    spare_.pop_back();
    return task;
  }
  // Hands task to the next free worker, behind those handed out before it.
  void Submit(std::unique_ptr<Task> task) {
    inFlight_.push_back(std::move(task));
    workers_.Submit(*inFlight_.back());
  }
  // The oldest task handed out, once it has run.
  Task& Front() {
    workers_.Wait(*inFlight_.front());
    return *inFlight_.front();
  }
  // Done with the front task: kept as a spare.
  void Recycle() {
    spare_.push_back(std::move(inFlight_.front()));
    inFlight_.pop_front();
  }
  std::size_t Size() const { return inFlight_.size(); }
  bool Empty() const { return inFlight_.empty(); }

 private:
  ConversionWorkers& workers_;
  std::deque<std::unique_ptr<Task>> inFlight_;
  std::vector<std::unique_ptr<Task>> spare_;
};

}  // namespace tenkova
