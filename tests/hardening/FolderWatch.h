#pragma once
// The moments of a run, found through inotify on its folder instead of by
// timing: the test waits for the events a run causes (a temporary file
// created and written, a name given to a backup or a file) and acts on the
// one it was waiting for.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/hardening/ProgramRun.h"

namespace tenkova::hardening {

class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder,
                       std::uint32_t mask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO)
      : descriptor_(inotify_init1(IN_CLOEXEC)) {
    if (descriptor_ >= 0) inotify_add_watch(descriptor_, folder.c_str(), mask);
  }
  ~FolderWatch() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool ok() const { return descriptor_ >= 0; }

  // Hands every event (the file's name and the event's mask) to reached
  // until it returns true: then true. False when the program ends first.
  // The poll timeout only notices a program that ended without the awaited
  // event, so that a test fails instead of hanging.
  template <typename Predicate>
  bool WaitFor(const Program& program, Predicate reached) {
    alignas(inotify_event) char events[4096];
    for (;;) {
      pollfd ready{descriptor_, POLLIN, 0};
      if (poll(&ready, 1, 1000) == 0) {
        if (program.Ended()) return false;
        continue;
      }
      const ssize_t n = read(descriptor_, events, sizeof events);
      if (n <= 0) return false;
      for (char* p = events; p < events + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (reached(std::string(event->len ? event->name : ""), event->mask)) return true;
        p += sizeof(inotify_event) + event->len;
      }
    }
  }

 private:
  int descriptor_;
};

}  // namespace tenkova::hardening
