// The BBS log: one line for each thing the door notes, appended to the log
// file the BBS's configuration names.
#pragma once

#include <string_view>

namespace session {

// Appends "> dd-Mon hh:mm:ss DOOR text"; a log that cannot be opened loses
// the line, a failing write ends the program with its DOS code. Without a
// log file name the line goes to standard output (standard error when the
// caller is on standard output).
void SessionLog(std::string_view text);

}  // namespace session
