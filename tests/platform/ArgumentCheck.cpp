// tenkova-argument-check HEX TEXT: exits 0 when TEXT, taken from the
// program's arguments as the core takes them (Utf8Arguments), holds exactly
// the UTF-8 bytes that HEX spells; otherwise prints both and exits 1.

#include <cstdio>
#include <string>
#include <vector>

#include "common/Platform.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = tenkova::Utf8Arguments(argc, argv);
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: tenkova-argument-check HEX TEXT (got %zu arguments)\n", arguments.size());
    return 2;
  }
  const std::string got = Hex(arguments[2]);
  if (got != arguments[1]) {
    std::fprintf(stderr, "expected %s\n     got %s\n", arguments[1].c_str(), got.c_str());
    return 1;
  }
  return 0;
}
