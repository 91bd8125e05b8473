// The signals that end the program at once, past the exit chain: a crash, a
// quit, an exceeded CPU or file size limit. The console and the caller's line
// catch them only to give their terminals back the modes they had, and then
// let the signal take its course. Header only: both libraries use it.
#pragma once

#include <signal.h>

namespace platform {

inline constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                                        SIGTRAP, SIGSYS,  SIGQUIT, SIGXCPU, SIGXFSZ};
inline constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// What one catcher installed, and the actions it found in place.
struct FatalSignalCatch {
  void (*handler)(int) = nullptr;
  bool caught[kFatalSignalCount] = {};
  struct sigaction previous[kFatalSignalCount] = {};
};

// Installs the handler for every fatal signal that is not ignored (an
// ignored one ends nothing). SA_NODEFER lets the handler raise it again.
inline void CatchFatalSignals(void (*handler)(int), FatalSignalCatch& state) {
  state.handler = handler;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  for (int i = 0; i < kFatalSignalCount; ++i) {
    struct sigaction current = {};
    state.caught[i] = false;
    if (sigaction(kFatalSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    state.caught[i] = sigaction(kFatalSignals[i], &action, &state.previous[i]) == 0;
  }
}

// Puts the previous actions back where the handler is still the one in place.
inline void ReleaseFatalSignals(FatalSignalCatch& state) {
  for (int i = 0; i < kFatalSignalCount; ++i) {
    if (!state.caught[i]) continue;
    state.caught[i] = false;
    struct sigaction current = {};
    if (sigaction(kFatalSignals[i], nullptr, &current) == 0 &&
        current.sa_handler == state.handler) {
      sigaction(kFatalSignals[i], &state.previous[i], nullptr);
    }
  }
}

// For the handler, once it has done its work: the previous action back, and
// the signal raised again for it. Async-signal-safe.
inline void PassOnFatalSignal(int signo, FatalSignalCatch& state) {
  for (int i = 0; i < kFatalSignalCount; ++i) {
    if (kFatalSignals[i] != signo) continue;
    if (state.caught[i]) {
      state.caught[i] = false;
      sigaction(signo, &state.previous[i], nullptr);
    } else {
      signal(signo, SIG_DFL);
    }
  }
  raise(signo);
}

}  // namespace platform
