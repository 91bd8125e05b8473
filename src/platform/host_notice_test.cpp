// Host notices on standard error: the program-name prefix, holding while the
// terminal is in use, and silence where standard error is the caller's line.
#include "platform/host_notice.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace platform {
namespace {

// Each test swaps descriptor 2 for a temporary file, raises notices and compares the file's whole
// contents with the lines it expects. Written reads from offset 0 on every call, so a test can
// check at several points and sees all that was written since SetUp. Silenced passes this flag to
// the notice code as its silencer, and SetUp clears it so that one test's silence does not reach
// the next.
bool silence = false;
bool Silenced() { return silence; }

// Standard error into a temporary file for the test's time.
class HostNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    char name[] = "/tmp/host-notice-XXXXXX";
    file_ = mkstemp(name);
    // The open descriptor keeps the file usable without its name, so nothing stays in /tmp even if
    // a test crashes.
    unlink(name);
    dup2(file_, STDERR_FILENO);
    silence = false;
    ResetHostNoticesForTesting();
    SetHostNoticeSilencer(Silenced);
  }
  void TearDown() override {
    // Released while descriptor 2 is still the file, so notices left held go there and not to the
    // real standard error.
    HoldHostNotices(false);
    SetHostNoticeSilencer(nullptr);
    ResetHostNoticesForTesting();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(file_);
  }
  std::string Written() const {
    std::string text;
    char buffer[512];
    ssize_t got;
    off_t at = 0;
    // After dup2 both descriptors share one file offset; pread leaves it alone, so the next notice
    // still lands at the end.
    while ((got = pread(file_, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<size_t>(got));
      at += got;
    }
    return text;
  }

  int saved_ = -1;
  int file_ = -1;
};

std::string Line(const std::string& text) {
  return std::string(program_invocation_short_name) + ": " + text + "\n";
}

TEST_F(HostNoticeTest, OneLineEachWithTheProgramsName) {
  HostNotice("MORV_COM1=/dev/ttyUSB9: No such file or directory");
  HostNotice("second");
  EXPECT_EQ(Written(), Line("MORV_COM1=/dev/ttyUSB9: No such file or directory") + Line("second"));
  EXPECT_EQ(HostNoticesForTesting().size(), 2u);
}

TEST_F(HostNoticeTest, AReasonIsWhereThenItsCause) {
  HostReason("/srv/morv/MORV.CFG", DosErrorCause(2));
  HostReason("/srv/ra/LASTCALL.BBS", DosErrorCause(101));
  // 77 stands for a code without a text of its own, which is shown by its number.
  HostReason("SEMA.DAT", DosErrorCause(77));
  EXPECT_EQ(Written(), Line("/srv/morv/MORV.CFG: no such file") +
                           Line("/srv/ra/LASTCALL.BBS: the disk is full (a write could not be "
                                "completed)") +
                           Line("SEMA.DAT: DOS error 77"));
}

TEST_F(HostNoticeTest, HeldWhileTheTerminalIsInUseThenWrittenInOrder) {
  HoldHostNotices(true);
  HostNotice("first");
  HostNotice("second");
  EXPECT_EQ(Written(), "");
  HoldHostNotices(false);
  EXPECT_EQ(Written(), Line("first") + Line("second"));
  HostNotice("third");
  EXPECT_EQ(Written(), Line("first") + Line("second") + Line("third"));
}

TEST_F(HostNoticeTest, NothingWhereStandardErrorIsTheCallersLine) {
  silence = true;
  HostNotice("not for the caller");
  HoldHostNotices(true);
  HostNotice("held, not for the caller either");
  HoldHostNotices(false);
  EXPECT_EQ(Written(), "");
  // Silence stops the writing only: both notices are still recorded.
  EXPECT_EQ(HostNoticesForTesting().size(), 2u);
}

}  // namespace
}  // namespace platform
