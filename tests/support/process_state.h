// One reset of the state every module keeps for the whole process, for the
// start and end of each test: everything as a freshly started program has
// it, and the program's end turned into a ProgramEnd exception.
#pragma once

#include "support/program_end.h"

namespace test_support {

// Installs ThrowProgramEnd as the final exit, then runs the reset every
// module linked into the test has registered: first the host call seams
// are put back, then the capture file and the caller's line are closed, then
// every module's state is as at program start.
void ResetProcessState();

}  // namespace test_support
