// The caller's byte stream into SessionReadKey, as a remote session reads
// it: the bytes arrive on a socket line and the caller then hangs up. Every
// run ends with the lost carrier (exit code 0, "Carrier lost" in the log),
// and no byte gives more than one key.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "support/process_state.h"

namespace {

// Writes all bytes, as the caller's terminal sends them; false when the line
// takes no more.
bool SendAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t sent = write(fd, data, size);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test_support::ResetProcessState();
  static platform::FakeClock clock;
  platform::SetClockForTesting(&clock);
  fuzz::CatchProgramEnds();

  int fds[2];
  fuzz::Require(socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0, "socketpair");
  int bufferSize = 1 << 20;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
  setenv("MORV_COM1", ("fd:" + std::to_string(fds[0])).c_str(), 1);
  fuzz::Require(session::FossilOpen(1), "the line cannot be opened");

  session::SessionInfo& info = session::Info();
  info.userName = "Fuzzy Caller";
  info.comPort = 1;
  info.baudRate = 38400;
  info.timeLeftMinutes = 60;
  info.sessionActive = true;
  info.logFile = fuzz::ScratchDirectory() + "RA.LOG";
  unlink(info.logFile.c_str());

  fuzz::Require(SendAll(fds[1], data, size), "the caller's bytes cannot be sent");
  close(fds[1]);

  size_t keys = 0;
  int end = fuzz::RunToEnd([&] {
    for (;;) {
      session::SessionReadKey();
      ++keys;
      fuzz::Require(keys <= size, "more keys than the caller sent bytes");
    }
  });
  fuzz::Require(end == 0, "the hang-up did not end the session with code 0");
  fuzz::Require(fuzz::ReadScratchFile("RA.LOG").find("Carrier lost") != std::string::npos,
                "no \"Carrier lost\" in the log");
  if (platform::LineIsOpen()) platform::LineClose();
  close(fds[0]);
  return 0;
}
