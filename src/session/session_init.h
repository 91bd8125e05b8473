// Session layer initialisation at program start, the test option with its
// capture file DOOR.ANS, and the caller's activity in USERON.BBS.
#pragma once

#include <string_view>

#include "platform/dos_file.h"

namespace session {

struct InitState {
  std::string programDir;
  bool testMode = false;
  platform::DosFile captureFile;
  void (*previousExitHandler)() = nullptr;
};
InitState& Init();

void SessionInit();
void SetOnlineActivity(std::string_view text);

// Writes one byte of remote output to DOOR.ANS (test mode).
void CaptureBytes(std::string_view bytes);

}  // namespace session
