// The door program MORV: the platform and the session layer come up, then the
// door runs its start-up and its options and ends through the exit chain.
#include "door/door_startup.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "session/session_init.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::InstallSignalHandlers();
  platform::ConsoleStart(!platform::AnyLineConfiguredForStdio());
  session::SessionInit();
  door::RunDoor();
}
