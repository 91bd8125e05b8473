// The watchdog of a door session: the carrier, the caller's minutes and the
// status line on row 25 of the local screen, run from every output and key
// wait; and the log lines appended to the BBS's log file.
#include "session/session_status.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/dos_error.h"
#include "platform/exit_chain.h"
#include "platform/file_run_error.h"
#include "platform/host_notice.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_output.h"
#include "session/utility.h"

namespace session {
namespace {

constexpr int32_t kDaySeconds = 86400;
constexpr int32_t kStatusRow = 25;
constexpr size_t kStatusWidth = 79;  // column 80 would wrap and scroll the screen
constexpr uint8_t kStatusForeground = 15;
constexpr uint8_t kStatusBackground = 1;

// Whole minutes since start-up already taken off timeLeftMinutes.
int32_t chargedMinutes = 0;
// The time of day seen last (-1: none yet), and the seconds of the days that
// have passed since start-up.
int32_t lastSecondsSeen = -1;
int32_t dayOffset = 0;

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds since midnight of the start-up day. The time of day starts again
// at 0 after midnight: a step back of more than half a day is that change of
// day and adds a day's seconds. A smaller step back (the clock set back an
// hour) is taken as it comes.
int32_t CountedSeconds(const platform::DateTime& now) {
  int32_t seconds = now.hour * 3600 + now.minute * 60 + now.second;
  int32_t reference = lastSecondsSeen >= 0 ? lastSecondsSeen : Info().startSeconds;
  if (reference - seconds > kDaySeconds / 2) dayOffset += kDaySeconds;
  lastSecondsSeen = seconds;
  return seconds + dayOffset;
}

std::string RightAligned(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string StatusLineText() {
  const SessionInfo& info = Info();
  std::string line = " ";
  line += info.userName;
  if (info.userName.size() < 40) line.append(40 - info.userName.size(), ' ');
  line += " \xB3 ";
  line += RightAligned(info.baudRate, 5);
  line += " Baud \xB3 ";
  line += RightAligned(info.timeLeftMinutes, 5);
  line += " Minuten  ";
  line += "       ";
  // Longer numbers push the rest to the right, up to the last free column.
  if (line.size() > kStatusWidth) line.resize(kStatusWidth);
  return line;
}

// The caller is gone: noted in the log and on the local screen, and the
// program ends; the shutdown gives the line back and writes the drop files.
[[noreturn]] void EndForLostCarrier() {
  SessionLog("Carrier lost");
  SessionWriteLineLocal();
  SessionWriteLineLocal("Carrier lost");
  platform::Halt(0);
}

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
      const int code = n < 0 ? platform::DosErrorFromErrno(errno, true) : 101;
      platform::RunError(code, fd == STDERR_FILENO ? "standard error" : "standard output",
                         platform::DosErrorCause(code));
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void RedrawStatusLine() {
  const OutputState& output = Output();
  platform::CrtGotoXY(1, kStatusRow);
  platform::CrtTextBackground(kStatusBackground);
  platform::CrtTextColor(kStatusForeground);
  platform::CrtWrite(StatusLineText());
  platform::CrtTextColor(static_cast<uint8_t>(output.currentForeground + output.blinkBit));
  platform::CrtTextBackground(output.currentBackground);
  platform::CrtGotoXY(output.cursorColumn, output.cursorRow);
}

// The carrier is watched while the line is open: before start-up has opened
// it and after the shutdown has closed it there is no carrier to ask for.
void SessionUpdateStatus(bool forceRedraw) {
  SessionInfo& info = Info();
  if (!info.sessionActive) return;
  if (!info.localSession && info.baudRate > 0 && !FossilCarrier()) EndForLostCarrier();

  int32_t elapsed = (CountedSeconds(platform::Now()) - info.startSeconds) / 60;
  if (elapsed == chargedMinutes && !forceRedraw) return;
  // More minutes than are left end the session as reaching 0 does.
  int32_t left = static_cast<int32_t>(info.timeLeftMinutes) - (elapsed - chargedMinutes);
  if (left < 0) left = 0;
  if (left > 0xFFFF) left = 0xFFFF;
  info.timeLeftMinutes = static_cast<uint16_t>(left);
  chargedMinutes = elapsed;

  RedrawStatusLine();
  if (info.timeLeftMinutes == 0) platform::Halt(0);
}

int64_t NextStatusMinuteDeadline() {
  const SessionInfo& info = Info();
  if (!info.sessionActive) return -1;
  platform::DateTime now = platform::Now();
  int64_t monotonic = platform::MonotonicMs();
  int64_t sinceStartMs =
      static_cast<int64_t>(CountedSeconds(now) - info.startSeconds) * 1000 + now.hundredths * 10;
  // A clock behind the start-up time is looked at again each second.
  if (sinceStartMs < 0) return monotonic + 1000;
  return monotonic + (sinceStartMs / 60000 + 1) * 60000 - sinceStartMs;
}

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

uint16_t ChargedMinutes() { return static_cast<uint16_t>(chargedMinutes); }

void ResetStatus() {
  chargedMinutes = 0;
  lastSecondsSeen = -1;
  dayOffset = 0;
}

}  // namespace session
