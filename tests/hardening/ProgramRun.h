#pragma once
// Runs a program of the project as a separate process (Linux), its output
// caught in files, and gives back how it ended: exit status or signal, the
// texts it wrote and its peak memory.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tenkova::hardening {

struct ProgramResult {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;       // the signal that ended it, else 0
  std::string out;      // what it wrote on stdout
  std::string err;      // and on stderr
  long maxRssKb = 0;    // peak resident memory, when measured (see ProgramOptions)
};

struct ProgramOptions {
  // Run without the capabilities that let root read and write any file, so
  // that permission bits hold for it as for any user (through setpriv; for
  // a user other than root nothing needs dropping).
  bool withoutFileAccessOverride = false;
  // Measure the program's own peak memory, through /usr/bin/time. (The
  // rusage of a spawned child is no good for this: Linux folds the memory
  // high-water mark of the process image an exec replaces into the child's
  // figure, and that image is a copy of, or shares, the parent's.)
  bool measurePeakMemory = false;
  // Standard input from this file instead of /dev/null, standard output to
  // this file (/dev/full, say) instead of one in scratch.
  std::filesystem::path stdinPath;
  std::filesystem::path stdoutPath;
  // The program's address space limited to this many KiB (ulimit -v), so
  // that it runs out of memory; 0 for no limit.
  long addressSpaceKb = 0;
};

class Program {
 public:
  // Starts argv[0] with the arguments; stdin is /dev/null, stdout and stderr
  // go to files in scratch.
  Program(const std::vector<std::string>& argv, const std::filesystem::path& scratch, ProgramOptions options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  // True once the program has ended (it is not reaped: Wait still works).
  bool Ended() const;
  // Waits for the end (once) and gives back how it ended.
  ProgramResult Wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path outPath_;
  std::filesystem::path errPath_;
  std::filesystem::path rssPath_;
  bool waited_ = false;
  ProgramResult result_;
};

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                         ProgramOptions options = {});

// True when permission bits can be made to hold for the program: not root,
// or setpriv is there to drop root's file-access capabilities.
bool CanDropFileAccessOverride();

}  // namespace tenkova::hardening
