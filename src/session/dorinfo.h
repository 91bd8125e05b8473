// The DORINFO text drop files: DORINFO1.DEF of ProBoard and RemoteAccess,
// and SBBS's DORINFO<n>.DEF, searched for the caller's file, which also
// gives the line number. Rewritten on exit with the remaining minutes. What
// the lines mean is in formats/dorinfo_file.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace session {

// The last reading step of ProBoard, RemoteAccess and SBBS (nothing for
// EzyCom): sets comPort, and for SBBS nodeNumber and possibly localSession.
// Ends the program with its message when no file is found.
void ReadDorInfo();

// On exit: lines 1 to 10 of the DORINFO file as they were and the remaining
// minutes as line 11. Skipped when the file cannot be opened; any later
// failure ends the program with a run-time error, the old file intact.
void RewriteDorInfo();

}  // namespace session
