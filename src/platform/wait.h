// The one way the programs wait: for input on the keyboard or the line, or
// for a deadline. Before every wait the registered hooks run (output flushed
// to the line, the console brought up to date). Nothing here spins.
#pragma once

#include <cstdint>

namespace platform {

// A descriptor whose readability counts as input, and a check for input the
// owner has buffered already (so the wait returns at once).
struct WaitSource {
  int (*fd)() = nullptr;            // -1 when there is nothing to poll now
  bool (*hasBuffered)() = nullptr;  // may be nullptr
  void (*onReadable)() = nullptr;   // called when poll() reports the fd; may be nullptr
  // True once nothing more can come (the caller hung up): a delay ends then.
  // A source with it is also polled during delays. May be nullptr.
  bool (*ended)() = nullptr;
  // The longest a wait may sleep before hasBuffered and ended are asked
  // again (a modem line whose drop wakes no descriptor); -1 for no limit.
  // May be nullptr.
  int64_t (*checkPeriodMs)() = nullptr;
};

void AddWaitSource(WaitSource source);
void AddBeforeWaitHook(void (*hook)());
void ResetWaitForTesting();

// Runs the hooks (flush and sync) without waiting.
void RunBeforeWaitHooks();

enum class WaitResult { kInput, kDeadline };

// Waits until some source has input or the monotonic clock reaches the
// deadline (MonotonicMs()). A deadline of -1 waits without limit.
WaitResult WaitForInput(int64_t deadlineMs);

// Sleeps the given time; input arriving meanwhile stays where it is. A
// source that ends (a hang-up, a dropped carrier, SIGHUP on the line) ends
// the delay at once: false then, true when the whole time has passed.
bool Delay(int64_t ms);

// Sleeps the whole time whatever the sources do (signals are still acted on).
void Pause(int64_t ms);

}  // namespace platform
