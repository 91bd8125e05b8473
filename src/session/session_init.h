// Session layer initialisation at program start, the test option with its
// capture file DOOR.ANS, and the caller's activity in USERON.BBS.
#pragma once

#include <string>
#include <string_view>

namespace session {

struct InitState {
  std::string programDir;
  void (*previousExitHandler)() = nullptr;
};
InitState& Init();

void SessionInit();
void SetOnlineActivity(std::string_view text);

}  // namespace session
