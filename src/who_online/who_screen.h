// The /WHO option: the who-is-online screen with its cursor, paging,
// tagging, node messages and the redraw after 20 seconds without a key.
#pragma once

#include <cstdint>

namespace who_online {

// Runs the screen until Escape.
void WhoIsOnline();

}  // namespace who_online
