// The BBS configuration and user files read after the drop file: the sysop's
// name and the log file for every kind, the COM port for ProBoard, the log
// directory and line for EzyCom, and for RemoteAccess 1.11 and SBBS the
// caller's user record, which must exist.
#pragma once

#include <cstddef>

namespace session {

constexpr size_t kConfigProSize = 2000;
constexpr size_t kModemProSize = 986;
constexpr size_t kUsersXiRecordSize = 253;
constexpr size_t kSUsersRecordSize = 684;
constexpr size_t kConfigBbsSize = 9711;
constexpr size_t kConstantEzySize = 512;
constexpr size_t kConfigEzySize = 6144;

// The reading step of Info().bbsKind, right after the drop file. Ends the
// program with its message when a file is missing or short.
void ReadBbsConfiguration();

}  // namespace session
