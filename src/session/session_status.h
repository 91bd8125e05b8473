// Carrier watch, time limit and the status line on row 25 of the local
// screen; and the BBS log.
#pragma once

#include <cstdint>
#include <string_view>

namespace session {

// May end the program (lost carrier, time used up).
void SessionUpdateStatus(bool forceRedraw);
void SessionLog(std::string_view text);

uint16_t ChargedMinutes();
void ResetStatusForTesting();

}  // namespace session
