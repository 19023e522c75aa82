#pragma once
// A run display that shows nothing: every operation does nothing, and a test
// that watches one or two of them overrides just those.

#include <cstdint>
#include <string_view>

#include "batch/RunDisplay.h"

namespace tenkova::test {

class QuietDisplay : public RunDisplay {
 public:
  void SetStatus(std::string_view) override {}
  void SetBusy(bool) override {}
  void Repaint() override {}
  void SetFileProgress(std::int32_t, std::int32_t, std::int32_t) override {}
  void ShowFileProgress(bool) override {}
  void SetLineProgress(std::int32_t, std::int32_t, std::int32_t) override {}
  void ShowLineProgress(bool) override {}
  void ShowMessage(std::string_view) override {}
  void ClearTarget(Target) override {}
};

}  // namespace tenkova::test
