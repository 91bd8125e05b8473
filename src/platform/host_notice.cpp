// The host notices: a program-name prefix, held while the console owns the
// terminal, silenced where standard error is the caller's line.
#include "platform/host_notice.h"

#include <errno.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/state_reset.h"

namespace platform {
namespace {

// Builds one prefixed line per notice and either writes it to standard error at once or queues it
// while notices are held. All of it works on one shared Notices object: HoldHostNotices flips the
// flag and empties the queue on release, and WriteNotice is the single way out, where the silencer
// is asked. Both the queue and the record for tests keep the order in which notices were given.
struct Notices {
  bool held = false;
  bool (*silenced)() = nullptr;
  std::vector<std::string> waiting;
  std::vector<std::string> given;
};

Notices notices;

void WriteNotice(const std::string& line) {
  // Asked at the time of writing, so a held line is judged by the silencer's answer on release,
  // not when it was given.
  if (notices.silenced != nullptr && notices.silenced()) return;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t written = write(STDERR_FILENO, line.data() + done, line.size() - done);
    // An interrupted write stored nothing and is tried again; a partial one moves done forward, so
    // 30 of 50 bytes written leaves 20 for the next round.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere to say it
    done += static_cast<size_t>(written);
  }
}

}  // namespace

void HostNotice(std::string_view text) {
  std::string line = program_invocation_short_name;
  line += ": ";
  line += text;
  line += '\n';
  // Recorded before the choice to hold or write, and without the prefix and newline, so a test
  // sees the bare text even of a silenced notice.
  notices.given.emplace_back(text);
  if (notices.held) {
    notices.waiting.push_back(std::move(line));
  } else {
    WriteNotice(line);
  }
}

void HostReason(std::string_view where, std::string_view cause) {
  std::string text(where);
  text += ": ";
  text += cause;
  HostNotice(text);
}

std::string DosErrorCause(int code) {
  switch (code) {
    case kDosFileNotFound:
      return "no such file";
    case kDosPathNotFound:
      return "a directory of the path is missing (or its drive letter has no MORV_DRIVE_ mapping)";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied (permissions, a read-only file system, a directory in its place)";
    case kDosInvalidHandle:
      return "invalid handle";
    case kDosInvalidAccessCode:
      return "invalid access code";
    case kDosNoMoreFiles:
      return "no more files";
    case kDosWriteFault:
      return "write fault (an I/O error)";
    case kDosReadFault:
      return "read fault (an I/O error)";
    case kDosLockViolation:
      return "locked by another program";
    case kDosFileExists:
      return "the file exists";
    case kDosReadPastEnd:
      return "shorter than the record read (read past its end)";
    case kDosIncompleteWrite:
      return "the disk is full (a write could not be completed)";
    default:
      return "DOS error " + std::to_string(code);
  }
}

void HoldHostNotices(bool held) {
  notices.held = held;
  if (held) return;
  std::vector<std::string> waiting;
  // The swap leaves the shared queue empty before the first line is written, so a second release
  // does not write the lines again.
  waiting.swap(notices.waiting);
  for (const std::string& line : waiting) WriteNotice(line);
}

void SetHostNoticeSilencer(bool (*silenced)()) { notices.silenced = silenced; }

const std::vector<std::string>& HostNoticesForTesting() { return notices.given; }

void ResetHostNoticesForTesting() {
  // The silencer is carried over the reset, which otherwise clears the held flag and drops waiting
  // lines unwritten.
  bool (*silenced)() = notices.silenced;
  notices = Notices{};
  notices.silenced = silenced;
}

namespace {

// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetHostNoticesForTesting);

}  // namespace

}  // namespace platform
