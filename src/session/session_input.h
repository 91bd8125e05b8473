// Keys from the local keyboard and the remote caller merged into one source;
// the caller's ANSI/VT100 cursor and page keys arrive as the PC's 0 + scan
// code. Waiting keeps the carrier watch and time accounting running.
#pragma once

#include <cstdint>

namespace session {

bool SessionKeyWaiting();
uint8_t SessionReadKey();
// Empties the key queue (at initialisation).
void ResetKeyQueue();

}  // namespace session
