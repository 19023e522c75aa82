#pragma once
// A message sink that keeps every message, for tests.

#include <string>
#include <vector>

#include "common/MessageSink.h"

namespace tenkova::test {

struct RecordedMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
};

class RecordingSink : public MessageSink {
 public:
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override {
    messages.push_back({std::string(caption), std::string(text), icon});
  }
  std::vector<RecordedMessage> messages;
};

}  // namespace tenkova::test
