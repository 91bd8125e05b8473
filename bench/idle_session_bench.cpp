// How much the door costs while a caller sits idle: an active remote session
// over a socketpair waits in SessionReadKey while the caller sends nothing
// for N seconds (default 30; first argument), then a key ends the wait.
// Prints the CPU time and the wall time of the wait.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "idle_session.h"
#include "platform/clock.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "session/session_status.h"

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

  bench::BeginIdleRemoteSession(idleSeconds);

  int caller = fds[1];
  std::thread typist([caller, idleSeconds] {
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    char key = 'x';
    if (write(caller, &key, 1) != 1) std::perror("write");
  });

  double cpuBefore = bench::CpuSeconds();
  auto wallBefore = std::chrono::steady_clock::now();
  uint8_t key = session::SessionReadKey().character;
  double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  double cpu = bench::CpuSeconds() - cpuBefore;
  typist.join();

  std::printf("idle wait: %d s requested, key %u\n", idleSeconds, key);
  std::printf("wall time: %.3f s\n", wall);
  std::printf("cpu time:  %.3f s (%.4f%% of the wall time)\n", cpu,
              wall > 0 ? 100.0 * cpu / wall : 0.0);
  std::printf("minutes charged: %u\n", session::ChargedMinutes());

  session::Info().sessionActive = false;
  session::FossilClose(1);
  close(fds[1]);
  return 0;
}
