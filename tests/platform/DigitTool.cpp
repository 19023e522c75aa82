// tenkova-digit-tool: the engine's results as text, for comparing one build
// with another digit for digit (the Windows build under wine with the Linux
// build, say).
//
//   tenkova-digit-tool dump OUTPUT [POINTS]
//       converts a fixed set of points (every zone, the hand-over cases) and
//       POINTS seeded points per direction (default 3000) in zone IX on a
//       synthetic grid, and writes one line per conversion: the input, the
//       results, the method, the eight slot texts and the messages raised.
//       Then the math library's own results on the engine's kind of
//       arguments, as bit patterns.
//   tenkova-digit-tool grid OUTPUT
//       writes the synthetic parameter file the dump converts with.
//   tenkova-digit-tool compare FIRST SECOND
//       compares two dumps; prints every difference (where, and by how much)
//       and a summary; exits 1 when any conversion differs.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "tests/platform/DigitDump.h"
#include "tests/platform/DigitGrid.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = tenkova::Utf8Arguments(argc, argv);
  if (args.size() >= 3 && args[1] == "dump") {
    const long points = args.size() >= 4 ? std::strtol(args[3].c_str(), nullptr, 10) : 3000;
    return tenkova::WriteDigitDump(tenkova::PathFromUtf8(args[2]), points > 0 ? points : 3000) ? 0 : 2;
  }
  if (args.size() == 3 && args[1] == "grid") {
    return tenkova::WriteDigitGrid(tenkova::PathFromUtf8(args[2])) ? 0 : 2;
  }
  if (args.size() == 4 && args[1] == "compare") {
    return tenkova::CompareDigitDumps(tenkova::PathFromUtf8(args[2]), tenkova::PathFromUtf8(args[3]), stdout);
  }
  std::fprintf(stderr, "usage: tenkova-digit-tool dump OUTPUT [POINTS]\n"
                       "       tenkova-digit-tool grid OUTPUT\n"
                       "       tenkova-digit-tool compare FIRST SECOND\n");
  return 2;
}
