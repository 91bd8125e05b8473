// The door program MORV: --help and --version are answered first; otherwise
// the platform and the session layer come up, then the door runs its start-up
// and its options and ends through the exit chain.
#include <cstdio>

#include "door/door_startup.h"
#include "door/help_text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/information_option.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "session/session_init.h"

int main(int argc, char** argv) {
  if (auto text = platform::InformationOptionText(argc, argv, door::kMorvHelpText,
                                                  door::kMorvVersionText)) {
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }
  platform::SetCommandLine(argc, argv);
  platform::SilenceHostNoticesOnTheCallersLine();
  platform::InstallSignalHandlers();
  platform::ConsoleStart(!platform::AnyLineConfiguredForStdio());
  session::SessionInit();
  door::RunDoor();
}
