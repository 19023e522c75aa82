// tenkova-cli killed with SIGKILL in the middle of rewriting a large file:
// no handler runs, nothing is cleaned up. The former contents must then be in
// the backup, byte for byte, and a second run over the half-written file must
// keep that backup (moved aside, not replaced).
//
// The moment is found without timing: inotify reports when the backup has
// been written and closed, and then every write to the file; the kill comes
// once the file holds about a third of its new contents. A kill during the
// backup copy must leave the file itself untouched.

#include <poll.h>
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

class KillDuringRewrite : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    folder_ = MakeFolder("big");
    sima_ = folder_ / "large.sim";
    backup_ = folder_ / "large.BAK";
    original_ = SimaFile(300000, 7);  // about 16 MB
    WriteFile(sima_, original_);
  }

  // Starts the conversion (three decimals in and out: the lines keep their
  // length, so a file shorter than the original is one cut off in the
  // middle) and kills it at the first event for which killNow is true.
  // killNow gets the file's name and the event's mask.
  template <typename Predicate>
  ProgramResult RunAndKill(Predicate killNow) {
    const int watch = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CLOSE_WRITE | IN_MODIFY), 0);
    Program program(ConvertArguments(sima_, {"--digits", "3"}), outputs_);
    bool killed = false;
    alignas(inotify_event) char events[4096];
    while (!killed) {
      // Waiting for events, not for time: the timeout only notices a
      // program that ended without the awaited event, so that the test
      // fails instead of hanging.
      pollfd ready{watch, POLLIN, 0};
      if (poll(&ready, 1, 1000) == 0) {
        if (program.Ended()) break;
        continue;
      }
      const ssize_t n = read(watch, events, sizeof events);
      if (n <= 0) break;
      for (char* p = events; p < events + n && !killed;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (killNow(std::string(event->len ? event->name : ""), event->mask)) {
          kill(program.Pid(), SIGKILL);
          killed = true;
        }
        p += sizeof(inotify_event) + event->len;
      }
    }
    close(watch);
    return program.Wait();
  }

  fs::path folder_, sima_, backup_;
  std::string original_;
};

TEST_F(KillDuringRewrite, FormerContentsAreInTheBackupByteForByte) {
  bool backupClosed = false;
  const ProgramResult result = RunAndKill([&](const std::string& name, std::uint32_t mask) {
    if (name == "large.BAK" && (mask & IN_CLOSE_WRITE)) backupClosed = true;
    if (name != "large.sim" || !backupClosed) return false;
    std::error_code error;
    const auto size = fs::file_size(sima_, error);
    return (mask & IN_CLOSE_WRITE) != 0 || (!error && size > original_.size() / 3);
  });
  ASSERT_EQ(result.signal, SIGKILL) << "the program ended before it could be killed\n" << Output(result);

  const std::string cut = ReadFile(sima_);
  ASSERT_LT(cut.size(), original_.size()) << "the kill did not come in the middle of the rewrite";
  EXPECT_TRUE(ReadFile(backup_) == original_) << "the backup does not hold the former contents";

  // Running again over the half-written file: the backup of the killed run
  // is moved aside, never replaced.
  const ProgramResult again = Convert(sima_, {"--digits", "3"});
  EXPECT_EQ(again.exitStatus, 0) << Output(again);
  EXPECT_TRUE(ReadFile(folder_ / "large.BAK.1") == original_);
  EXPECT_TRUE(ReadFile(backup_) == cut);
}

TEST_F(KillDuringRewrite, DuringTheBackupCopyTheFileIsUntouched) {
  const ProgramResult result = RunAndKill([&](const std::string& name, std::uint32_t mask) {
    return name == "large.BAK" && (mask & IN_MODIFY);
  });
  ASSERT_EQ(result.signal, SIGKILL) << Output(result);
  EXPECT_TRUE(ReadFile(sima_) == original_) << "the file changed before its backup was complete";
}

}  // namespace
}  // namespace tenkova::hardening
