#pragma once
// Carries a run's display calls from the run's thread to the window's
// thread, in their order. The run never touches a widget: it queues its
// calls, and the window shows them when it delivers the queue (on its
// timer, and at once when the run waits).
//
// Progress calls of one bar that follow each other replace the one before
// while it waits in the queue, so a file of a million lines costs the
// window a repaint per delivery, not per line. Two calls wait for the
// window: Repaint (until everything before it is shown) and ShowMessage
// (until the user has closed the box), so the run holds at its messages as
// it always did. The end-of-run message is kept for the window to show
// with the other results once the run is over. StopRequested reads the
// flag the window's stop button sets. The guard's question about files
// converted before waits for the window's answer too.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>

#include "batch/ConversionGuard.h"
#include "batch/RunDisplay.h"

namespace tenkova {

class RunRelay final : public QObject, public RunDisplay, public ConversionGuard {
  Q_OBJECT
 public:
  // window: the display on this object's thread; stop: set there, read here.
  RunRelay(RunDisplay& window, const std::atomic<bool>& stop, QObject* parent = nullptr);
  // The same, with the guard that answers on this object's thread.
  RunRelay(RunDisplay& window, ConversionGuard& guard, const std::atomic<bool>& stop, QObject* parent = nullptr);
  ~RunRelay() override;

  // RunDisplay, on the run's thread.
  void SetStatus(std::string_view text) override;
  void SetBusy(bool on) override;
  void Repaint() override;
  void SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowFileProgress(bool visible) override;
  void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowLineProgress(bool visible) override;
  void ShowMessage(std::string_view text) override;
  void ClearTarget(Target target) override;
  void ShowEndOfRun(std::string_view text) override;
  bool StopRequested() override;
  // ConversionGuard, on the run's thread: waits for the window's answer
  // (Skip when the relay was made without a guard).
  GuardAnswer AskAboutConverted(const std::vector<GuardedFile>& files) override;

  // On the window's thread: shows every call queued so far.
  void Deliver();
  // The end-of-run message the run gave (empty for none); read after the run.
  std::string EndOfRun() const;

 private:
  enum class Kind {
    Status,
    Busy,
    Repaint,
    FileProgress,
    FileShown,
    LineProgress,
    LineShown,
    Message,
    ClearTarget,
    Guard
  };
  struct Waiter {
    bool done = false;
    GuardAnswer answer = GuardAnswer::Skip;
  };
  struct Call {
    explicit Call(Kind k, std::string t = {}) : kind(k), text(std::move(t)) {}
    Kind kind;
    std::string text;
    std::int32_t minimum = 0, maximum = 0, value = 0;
    bool on = false;
    Target target = Target::OneFile;
    const std::vector<GuardedFile>* files = nullptr;  // for Guard: the run's, while it waits
    std::shared_ptr<Waiter> waiter;  // set for the calls the run waits for
  };

  void Queue(Call call);
  // Returns the answer the window gave (for Guard).
  GuardAnswer QueueAndWait(Call call);
  void QueueProgress(Kind kind, std::int32_t minimum, std::int32_t maximum, std::int32_t value);
  void Show(const Call& call);

  RunDisplay& window_;
  ConversionGuard* guard_ = nullptr;
  const std::atomic<bool>& stop_;
  mutable std::mutex mutex_;
  std::condition_variable delivered_;
  std::vector<Call> queue_;
  std::string endOfRun_;
  bool delivering_ = false;
};

}  // namespace tenkova
