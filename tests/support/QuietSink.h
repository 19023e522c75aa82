#pragma once
// A message sink that shows nothing: the engine's messages (territory
// warnings, the empty-input and non-convergence messages) are dropped.

#include <string_view>

#include "common/MessageSink.h"

namespace tenkova::test {

class QuietSink final : public MessageSink {
 public:
  void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

}  // namespace tenkova::test
