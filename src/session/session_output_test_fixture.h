// Shared fixture of the session output, input, status and capture tests: a
// fake clock, a capture file in a temporary directory, an optional caller's
// line over a socketpair (or a pty whose modem lines a test drops), and the
// program's end turned into an exception.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/dos_whole_file.h"
#include "platform/exit_chain.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial_line.h"
#include "platform/wait.h"
#include "session/fossil.h"
#include "session/session_capture.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "session/session_output.h"
#include "session/session_status.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace session_io_test {

using test_support::EndCodeOf;
using test_support::ProgramEnd;

inline std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }

// A test name from the name field of a table row.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    char ch = *p;
    bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name += upper && ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    upper = false;
  }
  return name;
}

class SessionIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    clock_.Set(10, 0, 0);
    platform::SetClockForTesting(&clock_);
    session::Info().startSeconds = 10 * 3600;
    capturePath_ = dir_.File("DOOR.ANS");
    session::SetTestMode(true);
    session::OpenCaptureFile(capturePath_);
  }

  void TearDown() override {
    test_support::ResetProcessState();
    CloseSocket(lineEnd_);
    CloseSocket(peer_);
    env_.reset();
  }

  // An active session as start-up leaves it: the status line drawn, the
  // screen cleared, the cursor at 1,1 and the colours 7 on 0. Nothing goes
  // to a port unless a remote line has been opened first.
  void StartSession(int32_t baudRate = 2400, uint16_t minutes = 30,
                    std::string name = "Anna Caller") {
    session::SessionInfo& info = session::Info();
    info.userName = std::move(name);
    info.baudRate = baudRate;
    info.timeLeftMinutes = minutes;
    info.localSession = !platform::LineIsOpen();
    info.sessionActive = true;
    session::SessionUpdateStatus(true);
    session::SessionClearScreen();
  }

  // COM1 over a socketpair; the test holds the caller's end (peer_).
  void OpenRemoteLine() {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    lineEnd_ = fds[0];
    peer_ = fds[1];
    env_ = std::make_unique<test_support::ScopedEnv>("MORV_COM1", "fd:" + std::to_string(lineEnd_));
    ASSERT_TRUE(session::FossilOpen(1));
    session::Info().comPort = 1;
  }

  // COM1 over a pty whose modem lines the test drops with DropCarrier();
  // peer_ is the pty's master side. The clock is the host's.
  void OpenRemoteModemLine() {
    platform::SetClockForTesting(nullptr);
    platform::DateTime now = platform::Now();
    session::Info().startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
    CarrierDetect() = true;
    platform::SetModemLinesQueryForTesting([](int, int* bits) {
      *bits = TIOCM_DSR | TIOCM_CTS | (CarrierDetect() ? TIOCM_CAR : 0);
      return 0;
    });
    peer_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(peer_, 0);
    ASSERT_EQ(grantpt(peer_), 0);
    ASSERT_EQ(unlockpt(peer_), 0);
    lineEnd_ = open(ptsname(peer_), O_RDWR | O_NOCTTY);
    ASSERT_GE(lineEnd_, 0);
    env_ = std::make_unique<test_support::ScopedEnv>("MORV_COM1", "fd:" + std::to_string(lineEnd_));
    ASSERT_TRUE(session::FossilOpen(1));
    session::Info().comPort = 1;
  }

  static std::atomic<bool>& CarrierDetect() {
    static std::atomic<bool> up{true};
    return up;
  }

  // Drops DCD after the given time, from another thread; the moment of the
  // drop goes to *droppedAtMs.
  static std::thread DropCarrierAfter(int64_t ms, std::atomic<int64_t>* droppedAtMs) {
    return std::thread([ms, droppedAtMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      *droppedAtMs = platform::MonotonicMs();
      CarrierDetect() = false;
    });
  }

  void SendFromCaller(std::string_view bytes) {
    ASSERT_EQ(write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void HangUp() { CloseSocket(peer_); }

  // What the caller has received so far (the line's buffer is flushed first).
  std::string ReceivedByCaller() {
    platform::LineFlush();
    std::string bytes;
    char chunk[4096];
    for (;;) {
      pollfd fd{peer_, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) break;
      ssize_t n = read(peer_, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
  }

  // The capture file's contents (what is buffered is written first).
  std::string Captured() const {
    session::FlushCaptureFile();
    std::string contents;
    EXPECT_EQ(platform::DosReadWholeFile(capturePath_, &contents), 0);
    return contents;
  }

  // Captured bytes from a mark on (the size of Captured() taken before).
  std::string CapturedSince(size_t mark) const { return Captured().substr(mark); }

  static std::string Row(int row) { return std::string(platform::ScreenRowText(row)); }

  // The screen text of a row without its trailing blanks.
  static std::string RowTrimmed(int row) {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  static void CloseSocket(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  platform::FakeClock clock_;
  test_support::TempDir dir_;
  std::string capturePath_;
  int lineEnd_ = -1;
  int peer_ = -1;
  std::unique_ptr<test_support::ScopedEnv> env_;
};

}  // namespace session_io_test
