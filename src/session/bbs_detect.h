// Detection of the BBS that started the door: the first kind whose
// environment variable names a directory holding its identifying file at
// exactly the identifying size.
#pragma once

#include <cstdint>
#include <string>

namespace session {

// Kind 0 and an empty path when no supported BBS is found.
void FindBbsByEnvironment(uint8_t* kind, std::string* systemPath);

}  // namespace session
