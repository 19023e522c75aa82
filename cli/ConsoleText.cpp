/*
 * Prepares texts for the console and writes them through WriteTextLine, the common path of the
 * prompt and the message sink.
 */
#include "cli/ConsoleText.h"

namespace tenkova::cli {

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, so "a\r\nb" gives one blank, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      escape(b);
    } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      escape(b);
      // Advances past the second byte, so the pair C2 85 comes out once, as \xC2\x85.
      escape(static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

void WriteTextLine(std::FILE* stream, std::string_view text) {
  // OneLine must run first: Printable would turn line breaks into \x0D and \x0A. The closing line
  // feed is added last to escape both.
  const std::string line = Printable(OneLine(text)) + '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

void ConsolePrompt::ShowMessage(std::string_view text) { WriteTextLine(stderr, text); }

bool ConsolePrompt::Confirm(std::string_view text) {
  WriteTextLine(stderr, text);
  return true;
}

void ConsoleMessageSink::ShowMessage(std::string_view caption, std::string_view text, MessageIcon) {
  // Empty after default construction, and calling an empty std::function throws.
  if (beforeWrite_) beforeWrite_();
  std::string line(caption);
  line += ": ";
  line += text;
  WriteTextLine(stderr, line);
}

}  // namespace tenkova::cli
