// morvset: the sysop's configuration editor for MORV.CFG and SEMA.DAT, which
// lie in the directory of the program itself. --help and --version are
// answered before the editor touches the terminal or a file. Without a
// terminal to show its screens and read its keys it refuses to start.
#include <cstdio>

#include "config_editor/editor_files.h"
#include "config_editor/help_text.h"
#include "config_editor/main_menu.h"
#include "config_editor/runtime_error_report.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/information_option.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  if (auto text = platform::InformationOptionText(argc, argv, config_editor::kMorvsetHelpText,
                                                  config_editor::kMorvsetVersionText)) {
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }
  platform::SetCommandLine(argc, argv);  // the editor takes no other arguments
  platform::InstallSignalHandlers();
  platform::ConsoleStart(true);
  if (!platform::ConsoleHasTerminal()) {
    std::fputs("morvset: needs a terminal; start it with standard input and output on one\n",
               stderr);
    return 1;
  }
  config_editor::InstallRuntimeErrorReport();
  config_editor::RunConfigEditor(config_editor::ProgramDirectoryOf(platform::ProgramPath()));
}
