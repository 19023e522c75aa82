#pragma once
// Texts on the console: every message is one line, and the two message
// sources of a run (the request check and the engine) print through here.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "batch/RequestCheck.h"
#include "common/MessageSink.h"

namespace tenkova::cli {

// The text with every line break inside it (CR LF, CR or LF) replaced by one
// blank, so that a message stays one line.
std::string OneLine(std::string_view text);

// The text with every control character (C0, DEL, and C1 in UTF-8: U+0080
// to U+009F) written as \xHH for each of its bytes, so that a file name
// holding an escape sequence cannot drive the terminal it is printed on.
std::string Printable(std::string_view text);

// Writes Printable(OneLine(text)) and a line feed to stream, and flushes
// it.
void WriteTextLine(std::FILE* stream, std::string_view text);

// The request check's messages on stderr. A confirmation is printed and
// answered with OK: the command line asked for what it asked for.
class ConsolePrompt final : public RequestPrompt {
 public:
  void ShowMessage(std::string_view text) override;
  bool Confirm(std::string_view text) override;
};

// The engine's messages on stderr, after their caption: "TKY2JGD: ...".
class ConsoleMessageSink final : public MessageSink {
 public:
  ConsoleMessageSink() = default;
  // beforeWrite: called before each message, to wipe a progress line.
  explicit ConsoleMessageSink(std::function<void()> beforeWrite) : beforeWrite_(std::move(beforeWrite)) {}
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

 private:
  std::function<void()> beforeWrite_;
};

}  // namespace tenkova::cli
