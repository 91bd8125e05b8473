// The start-up's own texts (banner, detection line, failure messages, test
// report) go to the sysop's screen only: the caller sees none of them, and
// nothing of them is captured but the failures written through the output.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace session {

// "·∙■ ", the start of every start-up message (code page 437).
inline constexpr std::string_view kMessageMark = "\xFA\xF9\xFE ";

// Clears the local screen; the tracked cursor goes to 1,1.
void LocalClearScreen();
void LocalWriteLine(std::string_view text = {});
void LocalColour(uint8_t colour);

// Without a terminal for the sysop (a daemon started the door) nobody sees
// the local screen: the lines go to standard error as well, as UTF-8.
void CopyForTheHostWhenHeadless(std::initializer_list<std::string_view> lines);

// Shows the lines and an empty line on the local screen (copied for the host
// when headless), then ends the program with exit code 0.
[[noreturn]] void StartupFailure(std::initializer_list<std::string_view> lines);

// The same through the session's line output: before the line is open it
// reaches the local screen and, in test mode, the capture file.
[[noreturn]] void StartupFailureWritten(std::initializer_list<std::string_view> lines);

}  // namespace session
