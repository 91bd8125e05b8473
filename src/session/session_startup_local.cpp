// Local-only text output of the start-up, and its failure exit.
#include "session/session_startup_local.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/host_notice.h"
#include "session/session_output.h"

namespace session {

// Writes start-up text through the CRT and the session output, and ends the program when start-up
// fails. Both failure exits write their lines and an empty one, copy the lines for the host, then
// halt with code 0; they differ in whether the capture can see the text.
void LocalClearScreen() {
  platform::CrtClearScreen();
  Output().cursorColumn = 1;
  Output().cursorRow = 1;
}

void LocalWriteLine(std::string_view text) { SessionWriteLineLocal(text); }
void LocalColour(uint8_t colour) { platform::CrtTextColor(colour); }

void CopyForTheHostWhenHeadless(std::initializer_list<std::string_view> lines) {
  if (platform::ConsoleHasTerminal()) return;
  for (std::string_view line : lines) {
    // The texts are in code page 437, so they are converted before they leave the emulated screen.
    if (!line.empty()) platform::HostNotice(platform::Cp437ToUtf8(line));
  }
}

void StartupFailure(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) LocalWriteLine(line);
  LocalWriteLine();
  CopyForTheHostWhenHeadless(lines);
  platform::Halt(0);
}

void StartupFailureWritten(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) SessionWriteLine(line);
  SessionWriteLine();
  CopyForTheHostWhenHeadless(lines);
  platform::Halt(0);
}

}  // namespace session
