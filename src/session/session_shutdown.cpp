// SessionShutdown, the session layer's exit handler: hands the chain back to
// the handler before it, closes the capture file, and when a session was
// opened releases the port, writes the caller's minutes back into the drop
// files and clears the status line; last it logs a run-time error.
#include "session/session_shutdown.h"

#include <string>

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "session/dorinfo.h"
#include "session/drop_exitinfo.h"
#include "session/fossil.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_init.h"
#include "session/session_log.h"
#include "session/session_output.h"
#include "session/utility.h"

namespace session {
namespace {

// Row 25 cleared, the local cursor back at the tracked position.
void RemoveStatusLine() {
  platform::CrtGotoXY(1, platform::kScreenRows);
  platform::CrtClearToEol();
  const OutputState& output = Output();
  platform::CrtGotoXY(output.cursorColumn, output.cursorRow);
}

}  // namespace

void SessionShutdown() {
  platform::SetExitHandler(Init().previousExitHandler);
  if (TestMode()) CloseCaptureFile();

  SessionInfo& info = Info();
  if (info.sessionActive) {
    info.sessionActive = false;
    if (!info.localSession) FossilClose(info.comPort);
    // A failure here ends the program with its run-time error at once; the
    // handlers before this one still run.
    WriteBackDropFile();
    RewriteDorInfo();
    RemoveStatusLine();
  }

  if (platform::EndingWithRunError()) {
    SessionLog("Runtime error " + TwoDigits(platform::ExitCode()) + " at " +
               HexWord(platform::ErrorSegment()) + ":" + HexWord(platform::ErrorOffset()));
  }
}

}  // namespace session
