// SessionInit: the session layer's preparation at program start. The
// multitasker, the program directory, the test option with its capture
// file, the exit handler, and the state's starting values.
#include "session/session_init.h"

#include "platform/crt.h"
#include "platform/dos_lock.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "session/drop_exitinfo.h"
#include "session/multitasker.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/session_shutdown.h"
#include "session/session_status.h"
#include "session/utility.h"
#include "text/text_utility.h"

namespace session {
namespace {

InitState initState;

// A parameter whose rest after its first character is TEST (any case).
bool TestOptionGiven() {
  bool given = false;
  for (const std::string& parameter : platform::Parameters()) {
    std::string upper = text::UpperCase(parameter);
    if (!upper.empty() && upper.substr(1) == "TEST") given = true;
  }
  return given;
}

}  // namespace

InitState& Init() { return initState; }

void SessionInit() {
  DetectMultitasker();
  ReleaseTimeSlice();
  initState.programDir = GetProgramDirectory();

  SetTestMode(TestOptionGiven());
  if (TestMode()) OpenCaptureFile(initState.programDir + "DOOR.ANS");

  SessionInfo& info = Info();
  info.logFile.clear();
  ResetKeyQueue();  // the key queue starts empty

  // A lock wait watches the carrier as every other wait does.
  platform::SetLockWaitHook([] { SessionUpdateStatus(false); });

  initState.previousExitHandler = platform::CurrentExitHandler();
  platform::SetExitHandler(SessionShutdown);

  info.exitInfo = {};
  info.bbsKind = kBbsNone;
  ResetDropFileState();

  info.sessionActive = false;
  OutputState& output = Output();
  output.currentForeground = 7;
  output.currentBackground = 0;
  output.blinkBit = 0;
  output.cursorSaved = false;
  output.bottomRowReached = false;
  ResetStatus();  // no minutes charged yet

  platform::CrtTextColor(7);
  platform::CrtTextBackground(0);
}

}  // namespace session
