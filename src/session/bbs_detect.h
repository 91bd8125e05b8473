// Detection of the BBS that started the door: the first kind whose
// environment variable names a directory holding its identifying file at
// exactly the identifying size.
#pragma once

#include <cstdint>
#include <string>

namespace session {

// Kind 0 and an empty path when no supported BBS is found.
void FindBbsByEnvironment(uint8_t* kind, std::string* systemPath);

// Why no kind was found, for the person at the host: each variable, unset
// or with its directory, and each identifying file's size beside the sizes
// the kinds that read it need ("RA=/srv/ra: CONFIG.RA is 4000 bytes;
// RemoteAccess 2.0x has 6331, RemoteAccess 1.11 has 3186").
std::string NoBbsFoundCause();

}  // namespace session
