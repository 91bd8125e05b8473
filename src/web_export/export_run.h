// An export run: one list of the door read as its screen reads it (the same
// files, filters and aliases) and printed as JSON or one HTML page. It
// opens no session, console or caller's line, writes no drop file, log line
// or lock, and opens every file read-only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace web_export {

constexpr int kExportDone = 0;
constexpr int kExportFailed = 1;    // a file or the output failed: the reason on standard error
constexpr int kExportBadInput = 2;  // the usage line on standard error

// Runs the export of the command line (which begins with --export) for the
// door installed in programDirectory (ending in a separator) and gives the
// exit code; the list goes to outputFd.
int RunExport(const std::vector<std::string_view>& parameters, const std::string& programDirectory,
              int outputFd);

}  // namespace web_export
