// Shows the run-time error at the end of the program, from the exit chain.
#include "config_editor/runtime_error_report.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "platform/state_reset.h"

namespace config_editor {
namespace {

platform::ExitHandler previousHandler = nullptr;

void ReportRuntimeError() {
  platform::SetExitHandler(previousHandler);
  if (!platform::EndingWithRunError()) return;
  std::string text =
      RuntimeErrorText(platform::ExitCode(), platform::ErrorSegment(), platform::ErrorOffset());
  // On a line of its own in light grey, whatever the screen was doing. The
  // editor's text window is always the whole screen, so the cursor stays put.
  int column = platform::CrtWhereX();
  int row = platform::CrtWhereY();
  platform::CrtWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::CrtGotoXY(column, row);
  platform::CrtSetTextAttr(7);
  if (platform::CrtWhereX() != 1) platform::CrtWriteLine();
  platform::CrtWriteLine(text);
  // Without a terminal the screen is not seen: tell standard error as well.
  if (!platform::ConsoleHasTerminal()) {
    text += '\n';
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
  }
}

}  // namespace

std::string RuntimeErrorText(int code, uint16_t segment, uint16_t offset) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", segment, offset);
  return "Runtime error " + std::to_string(code) + " at " + address + ".";
}

void InstallRuntimeErrorReport() {
  previousHandler = platform::CurrentExitHandler();
  platform::SetExitHandler(ReportRuntimeError);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { previousHandler = nullptr; });

}  // namespace

}  // namespace config_editor
