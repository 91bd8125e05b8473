// The log lines a door session appends to the BBS's log file, in the BBS's
// own form ("> 05-Mar 14:03:22 DOOR text"); before the log file is known they
// go to the sysop's standard stream.
#include "session/session_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/host_notice.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"
#include "session/session_info.h"
#include "session/utility.h"

namespace session {
namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A log line for an empty log file name goes to standard output, or to
// standard error when standard output is (or is to be) the caller's line.
// While the console shows the screen on standard output, the console writes
// the line when it gives the terminal back, below what it showed.
void WriteStandardStream(const std::string& line) {
  bool callerOnStdout = platform::LineUsesStdio() || platform::AnyLineConfiguredForStdio();
  if (!callerOnStdout && platform::ConsoleKeepForStop(line)) return;
  int fd = callerOnStdout ? STDERR_FILENO : STDOUT_FILENO;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code =
          n < 0 ? platform::DosErrorFromErrno(errno, true) : platform::kDosIncompleteWrite;
      platform::RunError(code, fd == STDERR_FILENO ? "standard error" : "standard output",
                         platform::DosErrorCause(code));
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void SessionLog(std::string_view text) {
  platform::DateTime now = platform::Now();  // time and date of one reading
  std::string line = "> ";
  line += TwoDigits(now.day);
  line += '-';
  line += kMonths[now.month >= 1 && now.month <= 12 ? now.month - 1 : 0];
  line += ' ';
  line += TwoDigits(now.hour);
  line += ':';
  line += TwoDigits(now.minute);
  line += ':';
  line += TwoDigits(now.second);
  line += " DOOR ";
  line += text;

  const std::string& name = Info().logFile;
  if (name.empty()) {
    WriteStandardStream(line + "\r\n");
    return;
  }
  platform::TextWriter writer;
  int rc = platform::TextOpenAppendOrCreate(name, &writer);
  if (rc != 0) return;  // a log that cannot be opened loses the line
  rc = platform::TextWriteLine(writer, line);
  if (rc != 0) platform::RunFileError(rc, name);
  rc = platform::TextCloseWrite(writer);
  if (rc != 0) platform::RunFileError(rc, name);
}

}  // namespace session
