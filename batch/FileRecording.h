#pragma once
// What the rewrite of one file does to the display, the report and the
// engine's messages, written down on the worker thread that rewrote it and
// done again on the run's thread, in the same order, when the run comes to
// that file: a folder run converts several files at once and still shows
// everything in the order of one thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/RunDisplay.h"
#include "batch/RunResults.h"
#include "common/MessageSink.h"

namespace tenkova {

class FileRecording final : public RunDisplay, public RecordObserver, public MessageSink {
 public:
  // stop: the run's answer to StopRequested, set by the run's thread.
  explicit FileRecording(const std::atomic<bool>& stop) : stop_(stop) {}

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
  void OnRecord(const RecordEvent& event) override;
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

  // Asks display the file's stop questions, in order, up to the first it
  // answers with a stop: the number of calls up to and with that question,
  // or none when it answered none so.
  std::optional<std::size_t> AskStops(RunDisplay& display) const;

  // Does the first end calls again (all of them by default), in order, but
  // the stop questions (asked by AskStops); the records' file is file.
  void Replay(RunDisplay& display, RecordObserver* observer, MessageSink& messages, const std::filesystem::path& file,
              std::size_t end = static_cast<std::size_t>(-1)) const;

 private:
  enum class Kind : std::uint8_t {
    Status, Busy, Repaint, FileProgress, ShowFileProgress, LineProgress, ShowLineProgress, Message, ClearTarget,
    EndOfRun, Stop, Record, EngineMessage,
  };
  struct Call {
    Kind kind;
    std::int32_t a = 0, b = 0, c = 0;  // numbers, flags, an index into records_
    std::string text;
    std::string caption;
  };
  struct Record {
    std::int32_t lineNumber;
    std::string pointNumber, pointName, xText, yText, heightBefore, heightAfter, xWritten, yWritten;
    double xBefore, yBefore, xAfter, yAfter;
    RecordOutcome outcome;
    ConversionMethod method;
    CorrectionSteps corrections;
  };
  const std::atomic<bool>& stop_;
  std::vector<Call> calls_;
  std::vector<Record> records_;
};

}  // namespace tenkova
