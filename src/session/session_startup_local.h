// The start-up's own texts (banner, detection line, failure messages, test
// report) go to the sysop's screen only: the caller sees none of them, and
// nothing of them is captured but the failures written through the output.
// Each failure also gives its reason in English for the person at the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace session {

// "·∙■ ", the start of every start-up message (code page 437).
inline constexpr std::string_view kMessageMark = "\xFA\xF9\xFE ";

// Clears the local screen; the tracked cursor goes to 1,1.
void LocalClearScreen();
void LocalWriteLine(std::string_view text = {});
void LocalColour(uint8_t colour);

// A failure's reason line (platform::HostReason); an empty `where` means
// that the reason was given already, by the layer that failed.
struct StartupReason {
  std::string where;
  std::string cause;
};

// One try to open a file, for a reason that names every place searched.
struct OpenAttempt {
  std::string name;  // the DOS name tried
  int error = 0;     // its DOS error
};

// Opens the first of the names that can be opened, read-only; false when
// none can, with each failed try in *tried for the reason.
bool OpenFirst(std::initializer_list<std::string> names, platform::DosFile* file,
               std::vector<OpenAttempt>* tried);

// "<what> not found": each host path tried with its cause.
StartupReason NotFoundReason(std::string_view what, const std::vector<OpenAttempt>& attempts,
                             std::string_view advice = {});

// A file opened but not read whole: its host path and the cause, with its
// size beside the record's where it is too short.
StartupReason ReadReason(int error, std::string_view name, size_t recordSize);

// A caller's record of a user file not read whole: which record, and how
// many whole records the file holds.
StartupReason UserRecordReason(int error, std::string_view name, uint16_t record,
                               size_t recordSize);

// Shows the lines and an empty line on the local screen, gives the reason,
// then ends the program with exit code 0.
[[noreturn]] void StartupFailure(std::initializer_list<std::string_view> lines,
                                 const StartupReason& reason);

// The same through the session's line output: before the line is open it
// reaches the local screen and, in test mode, the capture file.
[[noreturn]] void StartupFailureWritten(std::initializer_list<std::string_view> lines,
                                        const StartupReason& reason);

}  // namespace session
