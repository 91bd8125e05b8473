// The door program MORV: --help and --version are answered first, then an
// export of a list for a web page (--export) without any session; otherwise
// the platform and the session layer come up, then the door runs its start-up
// and its options and ends through the exit chain.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "door/door_startup.h"
#include "door/help_text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/information_option.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "session/session_init.h"
#include "session/utility.h"
#include "web_export/export_request.h"
#include "web_export/export_run.h"

int main(int argc, char** argv) {
  if (auto text = platform::InformationOptionText(argc, argv, door::kMorvHelpText,
                                                  door::kMorvVersionText)) {
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }
  const std::vector<std::string_view> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (web_export::IsExportRun(parameters)) {
    std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, told as such
    return web_export::RunExport(parameters, session::GetProgramDirectory(), STDOUT_FILENO);
  }
  platform::SetCommandLine(argc, argv);
  platform::SilenceHostNoticesOnTheCallersLine();
  platform::InstallSignalHandlers();
  platform::ConsoleStart(!platform::AnyLineConfiguredForStdio());
  session::SessionInit();
  door::RunDoor();
}
