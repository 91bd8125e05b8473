// The semaphore overrides of the who-is-online page: while a semaphore file
// named in SEMA.DAT exists, the table's message becomes the activity text of
// the line its record names (one line, every line, or, with "~" in the name,
// each line whose number completes it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door_core/file_failure.h"
#include "formats/semaphore_table.h"

namespace who_online {

// Reads ProgramDirectory + "SEMA.DAT" and sets the activity text of the
// page's slots from firstLine to the page's last line. A table that cannot
// be read is given back as the failure (2 when it is missing, 100 when the
// scan reaches a partial record at its end).
door::FileFailure ApplyLineActivity(int firstLine);

// The lines a pattern record's matches stand for, in directory order: the
// semaphore name with its first "~" as "*", searched with the wildcard
// search; each match's line number, reduced to 8 bits (0 where no number
// can be taken). Nothing when the directory is missing.
std::vector<int> PatternLines(std::string_view semaphore);

// The line number that a pattern and one full name it matched leave between
// their common front and common end, reduced to 8 bits; 0 for no number.
int LineFromMatch(std::string_view pattern, std::string_view fullName);

// The number a record's line field names, reduced to 8 bits; 0 for none.
int LineNumberOf(std::string_view text);

}  // namespace who_online
