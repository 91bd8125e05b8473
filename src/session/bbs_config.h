// The BBS configuration and user files read after the drop file: the sysop's
// name and the log file for every kind, the COM port for ProBoard, the log
// directory and line for EzyCom, and for RemoteAccess 1.11 and SBBS the
// caller's user record, which must exist.
#pragma once

namespace session {

// The reading step of Info().bbsKind, right after the drop file. Ends the
// program with its message when a file is missing or short.
void ReadBbsConfiguration();

}  // namespace session
