// What the configuration editor holds for its whole run: the one copy of
// the configuration record, and the program's directory, in which MORV.CFG and
// SEMA.DAT lie.
#pragma once

#include <string>
#include <string_view>

#include "formats/config_record.h"

namespace config_editor {

// Loaded at start-up, changed by the screens, written by EXIT & SAVE.
formats::ConfigRecord& EditorConfig();
// The program's directory, ending in a separator.
std::string& EditorDirectory();

// The directory part of the program's full path, ending in its separator.
std::string ProgramDirectoryOf(std::string_view programPath);

std::string ConfigFileName();      // MORV.CFG
std::string SemaphoreTableName();  // SEMA.DAT

// Creates SEMA.DAT empty where it does not exist, so that the door finds
// both of its files after a first run of the editor. An existing table is
// left as it is. 0, or the DOS error of the failed open or create.
int CreateSemaphoreTableIfMissing();

}  // namespace config_editor
