// The door program's run from its own start-up to its end: program
// directory, MORV.CFG, the /HANDLE scan, banner, RA directory and CONFIG.RA,
// the usage text, the session, the exclusion list, the options and the
// farewell.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// Everything after SessionInit; ends the program and never returns.
[[noreturn]] void RunDoor();

// Writes the usage text shown when the door is started without parameters.
void WriteUsageText();

// Reads BbsName from RaDirectory + "CONFIG.RA" (the part that RemoteAccess
// 2.0x and 1.11 share, so the door runs under both); on failure writes the
// error line and ends the program with exit code 0.
void ReadBbsName();

}  // namespace door
