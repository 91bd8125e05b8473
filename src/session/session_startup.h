// Session start-up: BBS detection, drop file, BBS configuration, the line,
// the status line.
#pragma once

namespace session {

void SessionStartup();

}  // namespace session
