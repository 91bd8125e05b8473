// Carrier watch, time limit and the status line on row 25 of the local
// screen.
#pragma once

#include <cstdint>

namespace session {

// May end the program (lost carrier, time used up).
void SessionUpdateStatus(bool forceRedraw);

// Draws the status line with the values as they stand and puts the local
// cursor and colours back; charges nothing and checks nothing.
void RedrawStatusLine();

// The monotonic time (platform::MonotonicMs) at which the next whole minute
// since start-up is due, so a key wait can wake to charge it; -1 while no
// session is active.
int64_t NextStatusMinuteDeadline();

uint16_t ChargedMinutes();
// Nothing charged yet, no time of day seen (at initialisation).
void ResetStatus();

}  // namespace session
