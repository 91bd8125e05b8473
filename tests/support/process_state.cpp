// The reset of every module's process-wide state between tests.
#include "support/process_state.h"

#include "config_editor/editor_files.h"
#include "config_editor/message_editor.h"
#include "config_editor/runtime_error_report.h"
#include "door/door_config.h"
#include "door/door_state.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/file_calls.h"
#include "platform/keyboard.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/wait.h"
#include "session/drop_exitinfo.h"
#include "session/fossil.h"
#include "session/multitasker.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_init.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/session_status.h"
#include "textui/windows.h"
#include "who_online/refresh_timer.h"
#include "who_online/who_page.h"

namespace test_support {

// Brings the process back to its starting state in an order that matters: first the way the
// program ends and the file calls, then closing what is still open, then the state of the
// platform, session, door, who-online, window and editor modules. The closing has to come before
// the resets, because it relies on the state they wipe out.
void ResetProcessState() {
  platform::SetFinalExitForTesting(ThrowProgramEnd);
  // Done before the capture file is closed, so that the close does not run through file calls a
  // test had put in place.
  platform::SetFileCallsForTesting(nullptr);
  // What a test left open is closed first; a failing close ends nothing here.
  try {
    session::CloseCaptureFile();
  } catch (const ProgramEnd&) {
  }
  session::SetTestMode(false);
  if (platform::LineIsOpen()) session::FossilClose(0);
  platform::SetModemLinesQueryForTesting(nullptr);

  // Comes after the closing above, so that a program end caught there leaves nothing behind in the
  // exit state.
  platform::ResetExitStateForTesting();
  platform::ResetWaitForTesting();
  platform::ResetSignalsForTesting();
  platform::ResetKeyboardForTesting();
  platform::ResetScreenForTesting();
  platform::SetClockForTesting(nullptr);
  platform::SetParametersForTesting({});

  session::ResetSessionInfoForTesting();
  session::ResetOutputForTesting();
  session::ResetStatus();
  session::ResetKeyQueue();
  session::ResetDropFileState();
  // Assigning a whole new value through the reference also resets members added to InitState
  // later.
  session::Init() = session::InitState{};
  session::DetectMultitasker();

  door::ResetDoorStateForTesting();
  door::ResetConfigForTesting();
  who_online::Page() = who_online::WhoPage{};
  who_online::ResetRefreshTimerForTesting();

  textui::InitWindows();
  textui::SetCellAllocatorForTesting(nullptr);

  config_editor::editorConfig = formats::ConfigRecord{};
  config_editor::programDirectory.clear();
  config_editor::ResetRememberedMessageItem();
  config_editor::ResetRuntimeErrorReportForTesting();
}

}  // namespace test_support
