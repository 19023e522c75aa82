/*
 * Logs display calls, records and engine messages as tagged entries in one list, calls_, so that
 * their relative order survives across the three interfaces. Texts are held as owned strings, and
 * record details go to records_, with the log entry holding only an index. AskStops walks the log
 * first, and its result can serve as the end passed to Replay, which turns entries back into
 * calls. The vectors have no lock, so recording must be over before another thread reads them.
 */
#include "batch/FileRecording.h"

namespace tenkova {

void FileRecording::SetStatus(std::string_view text) { calls_.push_back({Kind::Status, 0, 0, 0, std::string(text), {}}); }
// Flags are stored as 0 or 1 in a, and Replay turns them back with a != 0.
void FileRecording::SetBusy(bool on) { calls_.push_back({Kind::Busy, on, 0, 0, {}, {}}); }
void FileRecording::Repaint() { calls_.push_back({Kind::Repaint, 0, 0, 0, {}, {}}); }
void FileRecording::SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  calls_.push_back({Kind::FileProgress, minimum, maximum, value, {}, {}});
}
void FileRecording::ShowFileProgress(bool visible) { calls_.push_back({Kind::ShowFileProgress, visible, 0, 0, {}, {}}); }
void FileRecording::SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  calls_.push_back({Kind::LineProgress, minimum, maximum, value, {}, {}});
}
void FileRecording::ShowLineProgress(bool visible) { calls_.push_back({Kind::ShowLineProgress, visible, 0, 0, {}, {}}); }
void FileRecording::ShowMessage(std::string_view text) { calls_.push_back({Kind::Message, 0, 0, 0, std::string(text), {}}); }
void FileRecording::ClearTarget(Target target) {
  calls_.push_back({Kind::ClearTarget, static_cast<std::int32_t>(target), 0, 0, {}, {}});
}
void FileRecording::ShowEndOfRun(std::string_view text) { calls_.push_back({Kind::EndOfRun, 0, 0, 0, std::string(text), {}}); }

bool FileRecording::StopRequested() {
  // The question is logged for its position only; the answer comes from the shared flag, and the
  // real display is asked later, by AskStops.
  calls_.push_back({Kind::Stop, 0, 0, 0, {}, {}});
  return stop_.load();
}

void FileRecording::OnRecord(const RecordEvent& e) {
  // The index is taken before the push below, so the first record gets 0; swapping the two lines
  // would make each entry point one past its record.
  calls_.push_back({Kind::Record, static_cast<std::int32_t>(records_.size()), 0, 0, {}, {}});
  // EventOf cuts the written coordinates out of the rewritten line, whose buffer is reused as the
  // pass goes on, so texts are copied here.
  records_.push_back(Record{e.lineNumber, std::string(e.pointNumber), std::string(e.pointName), std::string(e.xText),
                            std::string(e.yText), std::string(e.heightBefore), std::string(e.heightAfter),
                            std::string(e.xWritten), std::string(e.yWritten), e.xBefore, e.yBefore, e.xAfter,
                            e.yAfter, e.outcome, e.method, e.corrections});
}

void FileRecording::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
  // Call holds text before caption, the reverse of the parameters.
  calls_.push_back({Kind::EngineMessage, static_cast<std::int32_t>(icon), 0, 0, std::string(text), std::string(caption)});
}

std::optional<std::size_t> FileRecording::AskStops(RunDisplay& display) const {
  for (std::size_t k = 0; k < calls_.size(); ++k) {
    // k + 1 makes the result an exclusive end: for Status, Stop, Stop with a yes only to the
    // second question, k is 2 and the result 3, so Replay covers entries 0 to 2.
    if (calls_[k].kind == Kind::Stop && display.StopRequested()) return k + 1;
  }
  return std::nullopt;
}

void FileRecording::Replay(RunDisplay& display, RecordObserver* observer, MessageSink& messages,
                           const std::filesystem::path& file, std::size_t end) const {
  // The size test also bounds the default end, the largest size_t.
  for (std::size_t k = 0; k < calls_.size() && k < end; ++k) {
    const Call& call = calls_[k];
    switch (call.kind) {
      case Kind::Status:
        display.SetStatus(call.text);
        break;
      case Kind::Busy:
        display.SetBusy(call.a != 0);
        break;
      case Kind::Repaint:
        display.Repaint();
        break;
      case Kind::FileProgress:
        display.SetFileProgress(call.a, call.b, call.c);
        break;
      case Kind::ShowFileProgress:
        display.ShowFileProgress(call.a != 0);
        break;
      case Kind::LineProgress:
        display.SetLineProgress(call.a, call.b, call.c);
        break;
      case Kind::ShowLineProgress:
        display.ShowLineProgress(call.a != 0);
        break;
      case Kind::Message:
        display.ShowMessage(call.text);
        break;
      case Kind::ClearTarget:
        display.ClearTarget(static_cast<Target>(call.a));
        break;
      case Kind::EndOfRun:
        display.ShowEndOfRun(call.text);
        break;
      // Asking here would put the same question to the display twice.
      case Kind::Stop:
        break;
      case Kind::Record:
        // Without an observer, record entries are skipped and the rest still replays.
        if (observer) {
          const Record& r = records_[static_cast<std::size_t>(call.a)];
          RecordEvent event{file,      r.lineNumber, r.pointNumber, r.pointName, r.xText,       r.yText,
                            r.xBefore, r.yBefore,    r.xAfter,      r.yAfter,    r.outcome,     r.method,
                            r.corrections, r.heightBefore, r.heightAfter};
          event.xWritten = r.xWritten;
          event.yWritten = r.yWritten;
          observer->OnRecord(event);
        }
        break;
      case Kind::EngineMessage:
        messages.ShowMessage(call.caption, call.text, static_cast<MessageIcon>(call.a));
        break;
    }
  }
}

}  // namespace tenkova
