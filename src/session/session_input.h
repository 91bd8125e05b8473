// Keys from the local keyboard and the remote caller merged into one source
// of whole keys: a character, or an extended key with its PC scan code (the
// caller's ANSI/VT100 cursor and page keys arrive as the PC's). Waiting keeps
// the carrier watch and time accounting running.
#pragma once

#include <cstdint>

#include "platform/bios_keys.h"

namespace session {

// True when a whole key can be read at once (a sequence still within its
// pause is no key yet).
bool SessionKeyWaiting();

// The one key wait of the door: blocks until a whole key can be read (true)
// or the monotonic clock reaches the deadline (false; -1 waits without
// limit). In a remote session, and in every wait with a deadline, the
// carrier watch and the minute accounting run meanwhile, so a hang-up ends
// the program at once.
bool SessionAwaitKey(int64_t deadlineMs);

// The next whole key, waiting as long as it takes.
platform::BiosKey SessionReadKey();

// Empties the key queue (at initialisation).
void ResetKeyQueue();

}  // namespace session
