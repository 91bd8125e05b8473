// The BBS name from CONFIG.RA in the BBS directory: the title of every list.
#pragma once

#include <string>

#include "door_core/file_failure.h"

namespace door {

// Reads raDirectory + "CONFIG.RA" read-only (the part both RemoteAccess
// versions have) and gives its BBS name in *name; or the failure: opening,
// reading (a file too short) or closing it.
FileFailure ReadBbsNameFrom(const std::string& raDirectory, std::string* name);

}  // namespace door
