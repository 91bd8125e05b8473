// The /WHO option: the who-is-online screen with its cursor, paging,
// tagging, node messages and the redraw after 20 seconds without a key.
#pragma once

#include <cstdint>

namespace who_online {

// Runs the screen until Escape.
void WhoIsOnline();

// Blocks until a key is waiting (true) or the monotonic clock reaches the
// deadline (false); never spins. The carrier watch and the minute
// accounting run meanwhile, so a hang-up ends the program at once.
bool AwaitKeyUntil(int64_t deadlineMs);

}  // namespace who_online
