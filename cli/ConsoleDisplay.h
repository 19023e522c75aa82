#pragma once
// A run's display on the console: status texts on stdout, messages on
// stderr, one line each; the progress bars on stderr only when it is a
// terminal, never in redirected output.

#include <memory>
#include <string_view>

#include "batch/RunDisplay.h"
#include "cli/ProgressBar.h"

namespace tenkova::cli {

class ConsoleDisplay final : public RunDisplay {
 public:
  // showProgress: draw the progress bars on stderr.
  explicit ConsoleDisplay(bool showProgress);

  void SetStatus(std::string_view text) override;
  void SetBusy(bool on) override;
  void Repaint() override;
  void SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowFileProgress(bool visible) override;
  void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void ShowLineProgress(bool visible) override;
  void ShowMessage(std::string_view text) override;
  void ClearTarget(Target target) override;
  // Ctrl+C, SIGTERM or SIGHUP since CatchStopSignals.
  bool StopRequested() override;

  // Removes the progress line before other output.
  void ClearProgress();

 private:
  std::unique_ptr<ProgressBar> progress_;  // null when not shown
};

}  // namespace tenkova::cli
