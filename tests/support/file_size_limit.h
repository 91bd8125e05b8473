// A full disk for tests: while this object lives, files of the process may
// not grow beyond the given size, and a write that would go beyond it fails
// (SIGXFSZ ignored) as a write on a full disk does.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test_support {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // False when the limit could not be set (the test cannot stand for a full disk).
  bool active() const { return active_; }

 private:
  rlimit saved_ = {};
  struct sigaction previousAction_ = {};
  bool active_ = false;
};

}  // namespace test_support
