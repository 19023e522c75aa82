#include "cli/ConsoleText.h"

namespace tenkova::cli {

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

void WriteTextLine(std::FILE* stream, std::string_view text) {
  const std::string line = OneLine(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

void ConsolePrompt::ShowMessage(std::string_view text) { WriteTextLine(stderr, text); }

bool ConsolePrompt::Confirm(std::string_view text) {
  WriteTextLine(stderr, text);
  return true;
}

void ConsoleMessageSink::ShowMessage(std::string_view caption, std::string_view text, MessageIcon) {
  if (beforeWrite_) beforeWrite_();
  std::string line(caption);
  line += ": ";
  line += text;
  WriteTextLine(stderr, line);
}

}  // namespace tenkova::cli
