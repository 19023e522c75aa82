#pragma once
// The window operations through which a run reports its progress. The main
// window implements them on its controls; the command line on a terminal;
// tests record the calls.

#include <cstdint>
#include <string_view>

#include "batch/ConversionRequest.h"

namespace tenkova {

class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  virtual void SetStatus(std::string_view text) = 0;  // UTF-8
  virtual void SetBusy(bool on) = 0;
  virtual void Repaint() = 0;
  virtual void SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) = 0;
  virtual void ShowFileProgress(bool visible) = 0;
  virtual void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) = 0;
  virtual void ShowLineProgress(bool visible) = 0;
  // A modal message: the text (UTF-8), an OK button, no icon, caption "Tenkova".
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void ClearTarget(Target target) = 0;

  // The message at the end of a run (what the grid did not convert);
  // shown like any other message unless the display does more with it.
  virtual void ShowEndOfRun(std::string_view text) { ShowMessage(text); }

  // True once the user asked the run to stop. The run looks between files
  // and, inside a file, every few thousand lines; a stopped file is left
  // exactly as it was. Called on the run's thread.
  virtual bool StopRequested() { return false; }
};

}  // namespace tenkova
