#include <cstdio>
#include <new>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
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
  try {
    return tenkova::cli::RunCommandLine(tenkova::Utf8Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // A file being rewritten is never damaged by this: it takes its new
    // contents in one step at the end, or keeps its own.
    // Written without making a string: there may be no memory for one.
    std::fputs("ﾒﾓﾘが足りないため、処理を中止しました。変換を終えていないﾌｧｲﾙは元のままです\n", stderr);
    return tenkova::cli::kExitFailure;
  }
}
