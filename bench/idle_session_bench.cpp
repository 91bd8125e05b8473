// How much the door costs while a caller sits idle: an active remote session
// over a socketpair waits in SessionReadKey while the caller sends nothing
// for N seconds (default 30; first argument), then a key ends the wait.
// Prints the CPU time and the wall time of the wait.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "session/session_status.h"

namespace {

double CpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (idleSeconds < 0) idleSeconds = 0;

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    std::perror("socketpair");
    return 1;
  }
  setenv("MORV_COM1", ("fd:" + std::to_string(fds[0])).c_str(), 1);
  if (!session::FossilOpen(1)) {
    std::fprintf(stderr, "the line could not be opened\n");
    return 1;
  }

  session::SessionInfo& info = session::Info();
  platform::DateTime now = platform::Now();
  info.startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  info.userName = "Idle Caller";
  info.comPort = 1;
  info.baudRate = 38400;
  info.timeLeftMinutes = static_cast<uint16_t>(idleSeconds / 60 + 10);
  info.localSession = false;
  info.sessionActive = true;
  session::SessionUpdateStatus(true);

  int caller = fds[1];
  std::thread typist([caller, idleSeconds] {
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    char key = 'x';
    if (write(caller, &key, 1) != 1) std::perror("write");
  });

  double cpuBefore = CpuSeconds();
  auto wallBefore = std::chrono::steady_clock::now();
  uint8_t key = session::SessionReadKey();
  double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  double cpu = CpuSeconds() - cpuBefore;
  typist.join();

  std::printf("idle wait: %d s requested, key %u\n", idleSeconds, key);
  std::printf("wall time: %.3f s\n", wall);
  std::printf("cpu time:  %.3f s (%.4f%% of the wall time)\n", cpu,
              wall > 0 ? 100.0 * cpu / wall : 0.0);
  std::printf("minutes charged: %u\n", session::ChargedMinutes());

  info.sessionActive = false;
  session::FossilClose(1);
  close(fds[1]);
  return 0;
}
