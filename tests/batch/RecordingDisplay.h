/*
 * Each overridden call appends one text to a single list, so the order across status, progress bar
 * and message calls can be compared as a whole. Message texts also go, without their prefix, into
 * a second list for tests that care only about what was said. Nothing is ever cleared here, so a
 * display reused for a second run holds the calls of both.
 */
#pragma once
// A RunDisplay that writes down every call, one text per call, so that tests
// can compare the whole sequence.

#include <string>
#include <string_view>
#include <vector>

#include "batch/RunDisplay.h"

namespace tenkova::testing {

class RecordingDisplay : public RunDisplay {
 public:
  void SetStatus(std::string_view text) override { calls.push_back(std::string("status ").append(text)); }
  void SetBusy(bool on) override { calls.push_back(on ? "busy on" : "busy off"); }
  void Repaint() override { calls.push_back("repaint"); }
  void SetFileProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override {
    calls.push_back(std::string("file ").append(Range(minimum, maximum, value)));
  }
  void ShowFileProgress(bool visible) override { calls.push_back(visible ? "file shown" : "file hidden"); }
  void SetLineProgress(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override {
    calls.push_back(std::string("line ").append(Range(minimum, maximum, value)));
  }
  void ShowLineProgress(bool visible) override { calls.push_back(visible ? "line shown" : "line hidden"); }
  void ShowMessage(std::string_view text) override {
    calls.push_back(std::string("message ").append(text));
    messages.emplace_back(text);
  }
  void ClearTarget(Target target) override { calls.push_back(target == Target::OneFile ? "clear 0" : "clear 1"); }

  // The calls without the line bar's, which depend on every line of a file.
  std::vector<std::string> WithoutLineCalls() const {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
      if (call.rfind("line ", 0) != 0) kept.push_back(call);
    }
    return kept;
  }

  std::vector<std::string> calls;
  std::vector<std::string> messages;

 private:
  // Minimum, maximum and value in that order: 0, 10 and 3 give "0-10 3".
  static std::string Range(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    return std::to_string(minimum) + "-" + std::to_string(maximum) + " " + std::to_string(value);
  }
};

}  // namespace tenkova::testing
