/*
 * Passes display calls between two threads through one vector guarded by mutex_. The run's side
 * appends a Call and returns, or for Repaint, ShowMessage and the guard's question blocks on
 * delivered_ until its Waiter is done. Deliver, on the window's side, swaps the whole vector out,
 * replays it in order through Show, and wakes the waiting run after its call. The end-of-run text
 * and the stop flag bypass the queue.
 */
#include "app/RunRelay.h"

#include <QMetaObject>

namespace tenkova {

RunRelay::RunRelay(RunDisplay& window, const std::atomic<bool>& stop, QObject* parent)
    : QObject(parent), window_(window), stop_(stop) {}

RunRelay::RunRelay(RunDisplay& window, ConversionGuard& guard, const std::atomic<bool>& stop, QObject* parent)
    : QObject(parent), window_(window), guard_(&guard), stop_(stop) {}

RunRelay::~RunRelay() = default;

void RunRelay::Queue(Call call) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(call));
}

// Must not be called on the relay's own thread: it would block the event loop that has to run
// Deliver, and the wait would never end.
GuardAnswer RunRelay::QueueAndWait(Call call) {
  auto waiter = std::make_shared<Waiter>();
  call.waiter = waiter;
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(call));
  QMetaObject::invokeMethod(this, &RunRelay::Deliver, Qt::QueuedConnection);
  // The mutex stays locked from the push until this wait releases it, so Deliver cannot signal in
  // between; the predicate covers spurious wakeups.
  delivered_.wait(lock, [&waiter] { return waiter->done; });
  return waiter->answer;
}

void RunRelay::QueueProgress(Kind kind, std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  const std::lock_guard lock(mutex_);
  // Only the last queued call may be overwritten, which keeps the order. Line values 1, 2, 3 in a
  // row leave one call holding 3, but a status text between 2 and 3 leaves both progress calls.
  if (!queue_.empty() && queue_.back().kind == kind) {
    Call& last = queue_.back();
    last.minimum = minimum;
    last.maximum = maximum;
    last.value = value;
    return;
  }
  Call call(kind);
  call.minimum = minimum;
  call.maximum = maximum;
  call.value = value;
  queue_.push_back(std::move(call));
}

// The text is copied into the Call because the caller's view may be gone by the time it is
// delivered.
void RunRelay::SetStatus(std::string_view text) { Queue(Call(Kind::Status, std::string(text))); }

void RunRelay::SetBusy(bool on) {
  Call call(Kind::Busy);
  call.on = on;
  Queue(std::move(call));
}

void RunRelay::Repaint() { QueueAndWait(Call(Kind::Repaint)); }

void RunRelay::SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  QueueProgress(Kind::FileProgress, minimum, maximum, value);
}

void RunRelay::ShowFileProgress(bool visible) {
  Call call(Kind::FileShown);
  call.on = visible;
  Queue(std::move(call));
}

void RunRelay::SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  QueueProgress(Kind::LineProgress, minimum, maximum, value);
}

void RunRelay::ShowLineProgress(bool visible) {
  Call call(Kind::LineShown);
  call.on = visible;
  Queue(std::move(call));
}

void RunRelay::ShowMessage(std::string_view text) { QueueAndWait(Call(Kind::Message, std::string(text))); }

void RunRelay::ClearTarget(Target target) {
  Call call(Kind::ClearTarget);
  call.target = target;
  Queue(std::move(call));
}

void RunRelay::ShowEndOfRun(std::string_view text) {
  const std::lock_guard lock(mutex_);
  endOfRun_ = text;
}

GuardAnswer RunRelay::AskAboutConverted(const std::vector<GuardedFile>& files) {
  // Without a guard nothing may be queued, since Show dereferences guard_ for this kind.
  if (!guard_) return GuardAnswer::Skip;
  Call call(Kind::Guard);
  // A bare pointer is enough: the caller stays blocked until Show has used the list.
  call.files = &files;
  return QueueAndWait(std::move(call));
}

bool RunRelay::StopRequested() { return stop_.load(std::memory_order_relaxed); }

std::string RunRelay::EndOfRun() const {
  const std::lock_guard lock(mutex_);
  return endOfRun_;
}

void RunRelay::Show(const Call& call) {
  switch (call.kind) {
    case Kind::Status:
      window_.SetStatus(call.text);
      break;
    case Kind::Busy:
      window_.SetBusy(call.on);
      break;
    case Kind::Repaint:
      window_.Repaint();
      break;
    case Kind::FileProgress:
      window_.SetFileProgress(call.minimum, call.maximum, call.value);
      break;
    case Kind::FileShown:
      window_.ShowFileProgress(call.on);
      break;
    case Kind::LineProgress:
      window_.SetLineProgress(call.minimum, call.maximum, call.value);
      break;
    case Kind::LineShown:
      window_.ShowLineProgress(call.on);
      break;
    case Kind::Message:
      window_.ShowMessage(call.text);
      break;
    case Kind::ClearTarget:
      window_.ClearTarget(call.target);
      break;
    case Kind::Guard:
      call.waiter->answer = guard_->AskAboutConverted(*call.files);
      break;
  }
}

void RunRelay::Deliver() {
  // A message box runs an event loop of its own, in which the timer calls
  // again: the run is waiting then, so there is nothing to deliver.
  if (delivering_) return;
  delivering_ = true;
  std::vector<Call> calls;
  {
    const std::lock_guard lock(mutex_);
    // Taking the queue out lets the calls be shown with the mutex free, so the run can go on
    // queueing meanwhile.
    calls.swap(queue_);
  }
  for (const Call& call : calls) {
    Show(call);
    if (call.waiter) {
      const std::lock_guard lock(mutex_);
      // Set under the mutex after Show has stored the answer, so the woken run reads a complete
      // answer.
      call.waiter->done = true;
      delivered_.notify_all();
    }
  }
  delivering_ = false;
}

}  // namespace tenkova
