/*
 * Turns a run's display calls into console lines and forwards progress values to an optional
 * ProgressBar. Without a bar the progress calls do nothing. Text output wipes the bar first, since
 * stdout and stderr may share one terminal and the text would otherwise land on the half-drawn
 * line.
 */
#include "cli/ConsoleDisplay.h"

#include <cstdio>

#include "cli/ConsoleText.h"
#include "common/Platform.h"

namespace tenkova::cli {

ConsoleDisplay::ConsoleDisplay(bool showProgress) {
  if (showProgress) progress_ = std::make_unique<ProgressBar>(stderr);
}

void ConsoleDisplay::SetStatus(std::string_view text) {
  // The folder run empties the status line after its survey; a console has
  // nothing to take back.
  if (text.empty()) return;
  ClearProgress();
  WriteTextLine(stdout, text);
}

void ConsoleDisplay::SetBusy(bool) {}

void ConsoleDisplay::Repaint() {}

void ConsoleDisplay::SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  if (progress_) progress_->SetFiles(minimum, maximum, value);
}

void ConsoleDisplay::ShowFileProgress(bool visible) {
  if (progress_) progress_->ShowFiles(visible);
}

void ConsoleDisplay::SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  if (progress_) progress_->SetLines(minimum, maximum, value);
}

void ConsoleDisplay::ShowLineProgress(bool visible) {
  if (progress_) progress_->ShowLines(visible);
}

void ConsoleDisplay::ShowMessage(std::string_view text) {
  ClearProgress();
  WriteTextLine(stderr, text);
}

void ConsoleDisplay::ClearTarget(Target) {}

// Only reads the signal state and installs no handler: RunConvert calls CatchStopSignals before
// the run starts asking here.
bool ConsoleDisplay::StopRequested() { return StopSignalReceived(); }

void ConsoleDisplay::ClearProgress() {
  if (progress_) progress_->Clear();
}

}  // namespace tenkova::cli
