// The wait primitive: poll() on the registered sources and the signal pipe
// with a deadline. Before each wait the hooks flush the line and bring the
// console up to date.
#include "platform/wait.h"

#include <poll.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/state_reset.h"

namespace platform {
namespace {

constexpr int kPollFailurePauseMs = 100;

std::vector<WaitSource> sources;
std::vector<void (*)()> hooks;

bool AnyBuffered() {
  for (const WaitSource& source : sources) {
    if (source.hasBuffered != nullptr && source.hasBuffered()) return true;
  }
  return false;
}

bool AnyEnded() {
  for (const WaitSource& source : sources) {
    if (source.ended != nullptr && source.ended()) return true;
  }
  return false;
}

// The shortest check period of the sources, -1 when none asks for one.
int64_t CheckPeriodMs() {
  int64_t shortest = -1;
  for (const WaitSource& source : sources) {
    int64_t period = source.checkPeriodMs != nullptr ? source.checkPeriodMs() : -1;
    if (period >= 0 && (shortest < 0 || period < shortest)) shortest = period;
  }
  return shortest;
}

// The time to sleep next: the remaining time (-1: without limit), cut to the
// check period.
int64_t SleepStep(int64_t remaining) {
  int64_t period = CheckPeriodMs();
  if (period < 0) return remaining;
  return remaining < 0 || period < remaining ? period : remaining;
}

int PollTimeout(int64_t step) {
  return step < 0 ? -1 : static_cast<int>(step > 60000 ? 60000 : step);
}

// One poll() of the sources (during a delay only those that can end) for at
// most timeoutMs; true when some source reported input (its onReadable has
// run).
bool PollOnce(int timeoutMs, bool endingSourcesOnly = false) {
  std::vector<pollfd> fds;
  std::vector<size_t> owner;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (endingSourcesOnly && sources[i].ended == nullptr) continue;
    int fd = sources[i].fd != nullptr ? sources[i].fd() : -1;
    if (fd < 0) continue;
    fds.push_back(pollfd{fd, POLLIN, 0});
    owner.push_back(i);
  }
  int wake = SignalWakeFd();
  if (wake >= 0) fds.push_back(pollfd{wake, POLLIN, 0});
  int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0 && errno != EINTR) {
    // poll() itself failed (out of memory): wait out the time instead of
    // asking again at once.
    SleepMs(timeoutMs < 0 || timeoutMs > kPollFailurePauseMs ? kPollFailurePauseMs : timeoutMs);
  }
  ServicePendingSignals();
  if (ready <= 0) return false;
  bool input = false;
  for (size_t i = 0; i < owner.size(); ++i) {
    if (fds[i].revents == 0) continue;
    input = true;
    if (sources[owner[i]].onReadable != nullptr) sources[owner[i]].onReadable();
  }
  return input;
}

}  // namespace

void AddWaitSource(WaitSource source) { sources.push_back(source); }
void AddBeforeWaitHook(void (*hook)()) { hooks.push_back(hook); }

void ResetWaitForTesting() {
  sources.clear();
  hooks.clear();
}

void RunBeforeWaitHooks() {
  for (auto hook : hooks) hook();
}

WaitResult WaitForInput(int64_t deadlineMs) {
  RunBeforeWaitHooks();
  for (;;) {
    ServicePendingSignals();
    if (AnyBuffered()) return WaitResult::kInput;
    int64_t now = MonotonicMs();
    if (deadlineMs >= 0 && now >= deadlineMs) return WaitResult::kDeadline;
    if (ClockIsInjected()) {
      // An injected clock does not pass by itself: look once, then move it
      // to the deadline.
      if (PollOnce(0)) return WaitResult::kInput;
      if (deadlineMs < 0) return WaitResult::kDeadline;
      SleepMs(SleepStep(deadlineMs - now));
      continue;
    }
    int64_t remaining = deadlineMs < 0 ? -1 : deadlineMs - now;
    if (PollOnce(PollTimeout(SleepStep(remaining)))) return WaitResult::kInput;
  }
}

bool Delay(int64_t ms) {
  RunBeforeWaitHooks();
  int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    ServicePendingSignals();
    if (AnyEnded()) return false;
    int64_t remaining = deadline - MonotonicMs();
    if (remaining <= 0) return true;
    int64_t step = SleepStep(remaining);
    if (ClockIsInjected()) {
      SleepMs(step);
      continue;
    }
    // Input that arrives is taken into its owner's buffer and stays there;
    // a hang-up among it ends the delay.
    PollOnce(PollTimeout(step), true);
  }
}

void Pause(int64_t ms) {
  RunBeforeWaitHooks();
  int64_t deadline = MonotonicMs() + ms;
  for (;;) {
    ServicePendingSignals();
    int64_t remaining = deadline - MonotonicMs();
    if (remaining <= 0) return;
    if (ClockIsInjected()) {
      SleepMs(remaining);
      return;
    }
    // Sleep in poll() on the signal pipe alone, so a signal ends it at once.
    int wake = SignalWakeFd();
    pollfd fd{wake, POLLIN, 0};
    poll(&fd, wake >= 0 ? 1 : 0, static_cast<int>(remaining));
  }
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetWaitForTesting);

}  // namespace

}  // namespace platform
