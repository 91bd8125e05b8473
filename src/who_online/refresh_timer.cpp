// The redraw timer on the platform's monotonic clock.
#include "who_online/refresh_timer.h"

#include "platform/clock.h"
#include "platform/state_reset.h"

namespace who_online {
namespace {

// Holds one start time for the whole process, set by StartRefreshTimer and compared with the clock
// by RefreshDue. Started at 5000 ms with 20 seconds, the redraw is due from 25000 ms on.
int64_t refreshStartMs = 0;

}  // namespace

void StartRefreshTimer() { refreshStartMs = platform::MonotonicMs(); }

int64_t RefreshDeadlineMs(uint8_t seconds) {
  return refreshStartMs + static_cast<int64_t>(seconds) * 1000;
}

bool RefreshDue(uint8_t seconds) {
  // Without this test, 0 seconds would give a deadline already reached and a redraw at every call.
  if (seconds == 0) return false;
  return platform::MonotonicMs() >= RefreshDeadlineMs(seconds);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { refreshStartMs = 0; });

}  // namespace

}  // namespace who_online
