// The door application's run state: where its own files and the BBS's files
// lie, the BBS name, the alias mode and the names that no list shows. Set
// during start-up and read by every screen of the door.
#pragma once

#include <string>
#include <vector>

namespace door {

struct DoorState {
  std::string programDirectory;  // MORV.CFG, MORV.DAT, MV_BNAME.CTL; ends in a separator
  std::string raDirectory;       // CONFIG.RA, LASTCALL.BBS, USERON.BBS; ends in a separator
  std::string bbsName;           // from CONFIG.RA
  bool handleMode = false;       // lists show aliases in place of names
  std::vector<std::string> exclusionList;  // entries of at most 35 characters
};

DoorState& State();
void ResetDoorStateForTesting();

}  // namespace door
