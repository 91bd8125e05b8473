// /SAVE: the maintenance run that appends every call of LASTCALL.BBS not yet
// archived to MORV.DAT, each stamped with the date of the call. It runs
// before the caller's session opens, so its report reaches the local screen
// only.
#pragma once

namespace caller_lists {

// Archives the new calls and writes the report. A LASTCALL.BBS that cannot
// be opened is reported and ends the program with exit code 0; any other file
// failure ends it with the DOS error code, MORV.DAT then holding whole records
// only. Returns when the run is done; the door then ends with exit code 0.
void SaveNewCalls();

}  // namespace caller_lists
