// Reasons for the person at the host, one line each on standard error
// ("morv: MORV_COM1=/dev/ttyUSB9: No such file or directory"), beside the
// messages the programs show as the BBS world of their time knew them.
// While the console draws on the terminal they are held and written when it
// lets go of it; they are never written where standard error is the
// caller's line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes "<program>: " + text on standard error (or holds it, see above).
void HostNotice(std::string_view text);

// The reason for a failure, in English, the one form every failure uses:
// "<program>: <where>: <cause>", where is the host path of the file the
// failure concerns (or the variable, the stream), cause the system's error
// text or the rule that was not met. Given as every host notice is: below
// the last screen on a terminal, on standard error without one, never on
// the caller's line.
void HostReason(std::string_view where, std::string_view cause);

// What a DOS error code says, in English, as the cause of a reason
// ("no such file", "access denied", "the disk is full").
std::string DosErrorCause(int code);

// Held while the terminal is in use; releasing writes what was held.
void HoldHostNotices(bool held);

// The test for "standard error is the caller's line"; nothing is written
// while it answers true.
void SetHostNoticeSilencer(bool (*silenced)());

// Every notice given so far, written or not (for tests).
const std::vector<std::string>& HostNoticesForTesting();
void ResetHostNoticesForTesting();

}  // namespace platform
