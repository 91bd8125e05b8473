// morvset: the sysop's configuration editor for MORV.CFG and SEMA.DAT, which
// lie in the directory of the program itself.
#include "config_editor/editor_files.h"
#include "config_editor/main_menu.h"
#include "config_editor/runtime_error_report.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);  // the editor takes no arguments
  platform::InstallSignalHandlers();
  platform::ConsoleStart(true);
  config_editor::InstallRuntimeErrorReport();
  config_editor::RunConfigEditor(config_editor::ProgramDirectoryOf(platform::ProgramPath()));
}
