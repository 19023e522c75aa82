#pragma once
// Messages raised by the engine while it converts (territory warnings, the
// empty-input message, the non-convergence message). The window shows them as
// modal message boxes, the command line prints them, tests record them; the
// engine never touches a user interface itself.

#include <string_view>

namespace tenkova {

enum class MessageIcon { None, Exclamation, Stop };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // caption: "Tenkova" or "TKY2JGD"; text: UTF-8. Returns when the user has
  // acknowledged it (a modal box) or at once.
  virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
};

// The program's title, the caption of its message boxes.
inline constexpr std::string_view kProgramTitle = "Tenkova";

}  // namespace tenkova
