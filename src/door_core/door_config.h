// The door's configuration MORV.CFG, read once at start-up from the program
// directory and kept for the whole run. The door never writes it.
#pragma once

#include "door_core/file_failure.h"
#include "formats/config_record.h"

namespace door {

// Reads ProgramDirectory + "MORV.CFG". A failure ends the program with the
// run-time error of the failed operation: 2 when the file is missing, 100
// when it is shorter than a record. Bytes beyond the record are ignored.
void ReadConfig();
// The same read, its failure given back instead of ending the program.
FileFailure LoadConfig();
const formats::ConfigRecord& Config();

}  // namespace door
