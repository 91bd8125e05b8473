// Session layer initialisation at program start: the test option with its
// capture file DOOR.ANS and the exit handler.
#pragma once

#include <string>

namespace session {

struct InitState {
  std::string programDir;
  void (*previousExitHandler)() = nullptr;
};
InitState& Init();

void SessionInit();

}  // namespace session
