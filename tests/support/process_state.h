// One reset of the state every module keeps for the whole process, for the
// start and end of each test: everything as a freshly started program has
// it, and the program's end turned into a ProgramEnd exception.
#pragma once

#include "support/program_end.h"

namespace test_support {

// Closes the caller's line and the capture file if open, forgets a modem
// lines query put in place of the line's own; resets the exit
// chain, waits, signals, keyboard, screen, clock, parameters and file calls
// of the platform, the session's info, output, status, keys, drop-file and
// start-up state, the door's run state and MORV.CFG record, the
// who-is-online page and redraw timer, the window stack and the
// configuration editor's record, directory, remembered item and the handler
// its run-time error report hands on to; installs ThrowProgramEnd as the
// final exit.
void ResetProcessState();

}  // namespace test_support
