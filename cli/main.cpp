#include <cstdio>

#include "cli/CommandLine.h"
#include "common/DllSearch.h"
#include "common/Platform.h"

int main(int argc, char** argv) {
  tenkova::RestrictDllSearch();
  // Messages name files in UTF-8; a Windows console shows them so. Both
  // outputs carry the same bytes on every system (lines end with LF, not
  // with the CR LF of Windows text mode), for scripts that read them.
  tenkova::UseUtf8Console();
  tenkova::SetBinaryMode(stdout);
  tenkova::SetBinaryMode(stderr);
  return tenkova::cli::RunCommandLine(tenkova::Utf8Arguments(argc, argv));
}
