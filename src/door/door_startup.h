// The door program's run from its own start-up to its end: program
// directory, MORV.CFG, the /HANDLE scan, banner, RA directory and CONFIG.RA,
// the usage text, the session, the exclusion list, the options and the
// farewell.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// CONFIG.RA: RemoteAccess 2.0x writes 6331 bytes, 1.11 writes 3186; the BBS
// name stands at the same offset in both, inside the part they share.
constexpr size_t kConfigRaSharedSize = 3186;
constexpr size_t kConfigRaBbsNameOffset = 1258;
constexpr size_t kConfigRaBbsNameMaxLength = 255;

// Everything after SessionInit; ends the program and never returns.
[[noreturn]] void RunDoor();

// Writes the usage text shown when the door is started without parameters.
void WriteUsageText();

// Reads BbsName from RaDirectory + "CONFIG.RA"; on failure writes the error
// line and ends the program with exit code 0.
void ReadBbsName();

}  // namespace door
