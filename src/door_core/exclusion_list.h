// The ExclusionList: user names from MV_BNAME.CTL that no list of the door
// shows. Entries are compared exactly, letter case and blanks included.
#pragma once

#include <string>
#include <string_view>

#include "door_core/file_failure.h"

namespace door {

constexpr size_t kExclusionEntryLength = 35;

// Takes one line of MV_BNAME.CTL: empty lines and lines starting with ';'
// are comments; any other line becomes an entry cut to 35 characters.
void AddExclusionLine(std::string_view line);
// Loads the list from the file. A file that cannot be opened leaves the list
// empty without a message; a read failure once it is open ends the program
// with a run-time error.
void LoadExclusionList(std::string_view fileName);
// The same load, a read failure given back instead of ending the program.
FileFailure ReadExclusionList(std::string_view fileName);
void ReleaseExclusionList();

// False exactly when some entry equals the name.
bool NameIsShown(std::string_view userName);

}  // namespace door
