/*
 * Starts a program as a child process with its standard streams opened on files, and turns its end
 * into a ProgramResult. The constructor builds the command line, with wrapper programs in front as
 * the options ask, and spawns it; Wait reaps the child and only then reads the files back. waited_
 * records that the child is reaped, and Ended, Wait and the destructor check it before they use
 * pid_.
 */
#include "tests/hardening/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace tenkova::hardening {

namespace {

// Full paths, because posix_spawn does not search PATH.
constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kTime = "/usr/bin/time";

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Only root has the capabilities to drop; for anyone else permission bits
// hold already.
bool CanDropFileAccessOverride() { return geteuid() != 0 || access(kSetpriv, X_OK) == 0; }

Program::Program(const std::vector<std::string>& argv, const std::filesystem::path& scratch, ProgramOptions options) {
  // Shared by the Programs of this process, so that several in one scratch folder get files of
  // their own: the third writes program-3.out and program-3.err.
  static int serial = 0;
  ++serial;
  outPath_ = scratch / ("program-" + std::to_string(serial) + ".out");
  errPath_ = scratch / ("program-" + std::to_string(serial) + ".err");

  std::vector<std::string> full;
  if (options.measurePeakMemory) {
    rssPath_ = scratch / ("program-" + std::to_string(serial) + ".rss");
    full = {kTime, "-f", "%M", "-o", rssPath_.string()};
  }
  // The word sh after the script becomes $0, so that "$@" is the rest of the command; exec keeps
  // it in the same process, under the limit.
  if (options.addressSpaceKb > 0) {
    full.insert(full.end(),
                {"/bin/sh", "-c", "ulimit -v " + std::to_string(options.addressSpaceKb) + " && exec \"$@\"", "sh"});
  }
  if (options.withoutFileAccessOverride && geteuid() == 0) {
    // The bounding set caps what root gains at exec, so the program starts without these two; --
    // ends setpriv's own options.
    full.insert(full.end(), {kSetpriv, "--bounding-set=-dac_override,-dac_read_search", "--"});
  }
  full.insert(full.end(), argv.begin(), argv.end());
  // These pointers lead into full, which must not change before the spawn.
  std::vector<char*> args;
  for (std::string& a : full) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string in = options.stdinPath.empty() ? std::string("/dev/null") : options.stdinPath.string();
  const std::string out = options.stdoutPath.empty() ? outPath_.string() : options.stdoutPath.string();
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + full[0]);
}

Program::~Program() {
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

bool Program::Ended() const {
  if (waited_) return true;
  // Zeroed because waitid also returns 0 while the child still runs, and si_pid then stays 0.
  // WNOWAIT leaves the child for Wait to reap.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

ProgramResult Program::Wait() {
  if (waited_) return result_;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  if (WIFEXITED(status)) result_.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  if (!rssPath_.empty()) {
    const std::string text = ReadAll(rssPath_);
    // The last line holds the figure ("Command exited with non-zero status"
    // may come first).
    const std::size_t last = text.find_last_not_of("\n");
    const std::size_t begin = last == std::string::npos ? 0 : text.rfind('\n', last);
    result_.maxRssKb = std::atol(text.c_str() + (begin == std::string::npos ? 0 : begin + 1));
  }
  result_.out = ReadAll(outPath_);  // empty when stdout went elsewhere
  result_.err = ReadAll(errPath_);
  return result_;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                         ProgramOptions options) {
  Program program(argv, scratch, options);
  return program.Wait();
}

}  // namespace tenkova::hardening
