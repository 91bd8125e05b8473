// The timer of the who-is-online screen's redraw. It is measured on the
// monotonic clock, so midnight, clock steps and daylight-saving changes do
// not stop or hasten it.
#pragma once

#include <cstdint>

namespace who_online {

constexpr int kRefreshSeconds = 20;

// The page has just been drawn.
void StartRefreshTimer();
// False for 0 seconds; otherwise true once that many seconds have passed
// since StartRefreshTimer.
bool RefreshDue(uint8_t seconds);
// The monotonic time (platform::MonotonicMs) at which the redraw is due.
int64_t RefreshDeadlineMs(uint8_t seconds);

}  // namespace who_online
