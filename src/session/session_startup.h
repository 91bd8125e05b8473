// Session start-up: BBS detection, drop file, BBS configuration, the line,
// the status line; and the shutdown that gives the line back and writes the
// caller's minutes into the drop files.
#pragma once

#include <cstdint>
#include <string>

namespace session {

// Kind 0 and an empty path when no supported BBS is found.
void FindBbsByEnvironment(uint8_t* kind, std::string* systemPath);
void SessionStartup();
// The exit handler installed by SessionInit.
void SessionShutdown();

}  // namespace session
