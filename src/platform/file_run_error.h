// Run-time errors over files, whose reason line names the host file and
// says why ("/opt/morv/bin/MORV.CFG: no such file (run-time error 02 ...)").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The host file a DOS name stands for, as a reason names it: through the
// drive map and the case rule where the path can be followed, made absolute
// against the current directory; the name as given where it cannot.
std::string HostPathOf(std::string_view dosName);

// The cause of a failed operation on the host file: DosErrorCause, and for
// a file too short for its record (100) the sizes, when they are known
// ("2597 bytes, shorter than the 2598-byte record read").
std::string FileFailureCause(int code, std::string_view hostPath, int64_t recordSize = -1);

// The reason line of a failure the program reports in its own words
// ("Error (02) opening ... !"): the host file, the cause, the advice.
void FileFailureReason(int code, std::string_view dosName, std::string_view advice = {});

// Ends the program with the run-time error, its reason naming the file and,
// when given, what the sysop can do about it.
[[noreturn]] void RunFileError(int code, std::string_view dosName, std::string_view advice = {});

}  // namespace platform
