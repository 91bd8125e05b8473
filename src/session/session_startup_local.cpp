// Local-only text output of the start-up, its failure exit, and the reasons
// the failures give for the person at the host.
#include "session/session_startup_local.h"

#include <sys/stat.h>

#include "platform/crt.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "platform/file_calls.h"
#include "platform/file_run_error.h"
#include "platform/host_notice.h"
#include "session/session_output.h"

namespace session {
namespace {

void GiveReason(const StartupReason& reason) {
  if (!reason.where.empty()) platform::HostReason(reason.where, reason.cause);
}

}  // namespace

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

bool OpenFirst(std::initializer_list<std::string> names, platform::DosFile* file,
               std::vector<OpenAttempt>* tried) {
  for (const std::string& name : names) {
    const int error = platform::DosOpen(name, platform::kOpenReadOnly, file);
    if (error == 0) return true;
    tried->push_back({name, error});
  }
  return false;
}

StartupReason NotFoundReason(std::string_view what, const std::vector<OpenAttempt>& attempts,
                             std::string_view advice) {
  StartupReason reason{std::string(what) + " not found", ""};
  for (const OpenAttempt& attempt : attempts) {
    if (!reason.cause.empty()) reason.cause += "; ";
    reason.cause +=
        platform::HostPathOf(attempt.name) + ": " + platform::DosErrorCause(attempt.error);
  }
  if (!advice.empty()) reason.cause += "; " + std::string(advice);
  return reason;
}

StartupReason ReadReason(int error, std::string_view name, size_t recordSize) {
  std::string where = platform::HostPathOf(name);
  std::string cause = platform::FileFailureCause(error, where, static_cast<int64_t>(recordSize));
  return {where, cause};
}

StartupReason UserRecordReason(int error, std::string_view name, uint16_t record,
                               size_t recordSize) {
  std::string where = platform::HostPathOf(name);
  struct stat st;
  if (error != platform::kDosReadPastEnd || platform::Fs().stat(where.c_str(), &st) != 0) {
    return {where, platform::DosErrorCause(error)};
  }
  const long long whole = static_cast<long long>(st.st_size) / static_cast<long long>(recordSize);
  return {where, "the caller's record " + std::to_string(record) +
                     " (from the drop file) is not there whole: the file holds " +
                     std::to_string(whole) + " whole records of " + std::to_string(recordSize) +
                     " bytes"};
}

void StartupFailure(std::initializer_list<std::string_view> lines, const StartupReason& reason) {
  for (std::string_view line : lines) LocalWriteLine(line);
  LocalWriteLine();
  GiveReason(reason);
  platform::Halt(0);
}

void StartupFailureWritten(std::initializer_list<std::string_view> lines,
                           const StartupReason& reason) {
  for (std::string_view line : lines) SessionWriteLine(line);
  SessionWriteLine();
  GiveReason(reason);
  platform::Halt(0);
}

}  // namespace session
