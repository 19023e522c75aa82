// tenkova-cli killed with SIGKILL in the middle of rewriting a large file:
// no handler runs, nothing is cleaned up. The former contents must then be in
// the backup, byte for byte, and a second run over the half-written file must
// keep that backup (moved aside, not replaced).
//
// The moment is found without timing: inotify reports when the backup has
// been written and closed, and then every write to the file; the kill comes
// once the file holds about a third of its new contents.

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/hardening/CliFixture.h"

namespace tenkova::hardening {
namespace {

namespace fs = std::filesystem;

class KillDuringRewrite : public CliFixture {};

TEST_F(KillDuringRewrite, FormerContentsAreInTheBackupByteForByte) {
  const fs::path folder = MakeFolder("big");
  const fs::path sima = folder / "large.sim";
  const fs::path backup = folder / "large.BAK";
  const std::string original = SimaFile(300000, 7);  // about 16 MB
  WriteFile(sima, original);

  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY), 0);

  // Three decimals in and out: the lines keep their length, so a file
  // shorter than the original is one cut off in the middle.
  Program program(ConvertArguments(sima, {"--digits", "3"}), outputs_);
  bool backupClosed = false;
  bool killed = false;
  alignas(inotify_event) char events[4096];
  while (!killed) {
    const ssize_t n = read(watch, events, sizeof events);
    if (n <= 0) break;
    for (char* p = events; p < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      const std::string name = event->len ? event->name : "";
      if (name == "large.BAK" && (event->mask & IN_CLOSE_WRITE)) backupClosed = true;
      if (name == "large.sim" && backupClosed && (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))) {
        std::error_code error;
        const auto size = fs::file_size(sima, error);
        if ((event->mask & IN_CLOSE_WRITE) || (!error && size > original.size() / 3)) {
          kill(program.Pid(), SIGKILL);
          killed = true;
          break;
        }
      }
      p += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  const ProgramResult result = program.Wait();
  ASSERT_EQ(result.signal, SIGKILL) << "the program ended before it could be killed\n" << Output(result);

  const std::string cut = ReadFile(sima);
  ASSERT_LT(cut.size(), original.size()) << "the kill did not come in the middle of the rewrite";
  EXPECT_TRUE(ReadFile(backup) == original) << "the backup does not hold the former contents";

  // Running again over the half-written file: the backup of the killed run
  // is moved aside, never replaced.
  const ProgramResult again = Convert(sima, {"--digits", "3"});
  EXPECT_EQ(again.exitStatus, 0) << Output(again);
  EXPECT_TRUE(ReadFile(folder / "large.BAK.1") == original);
  EXPECT_TRUE(ReadFile(backup) == cut);
}

}  // namespace
}  // namespace tenkova::hardening
