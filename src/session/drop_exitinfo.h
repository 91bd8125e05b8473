// The EXITINFO drop files: EXITINFO.BBS of ProBoard 2.0x, RemoteAccess 2.0x
// and 1.11 and SBBS, and EzyCom's EXITINFO.<n> with its /N= line number.
// Finding and reading them at start-up, and the write-back on exit with the
// caller's remaining minutes; the layouts are in formats/exit_info_record.h.
#pragma once

#include <cstdint>
#include <string>

namespace session {

// Reads the drop file of Info().bbsKind (the first reading step of every
// kind): sets linePath, the drop-file copy and the caller's fields. Ends the
// program with its message when the file is missing or short.
void ReadDropFile();

// Stores timeLeftMinutes into the copy, writes it back and releases it. A
// failure ends the program with a run-time error (the BBS's file is then
// left as it was).
void WriteBackDropFile();

// The /N= parameter: true and *node when one is given (the last one counts).
bool FindNodeParameter(uint8_t* node);

// The name the drop file is written back to: linePath + EXITINFO.BBS, or
// for EzyCom linePath + EXITINFO. + the line number it was read under.
std::string DropFileWriteBackName();

// Forgets the line number of an earlier read (program start).
void ResetDropFileState();

}  // namespace session
