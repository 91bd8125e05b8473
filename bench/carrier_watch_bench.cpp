// What watching a modem line costs: an active remote session on a pty whose
// modem lines report DCD waits in SessionReadKey for N seconds (default 30;
// first argument) while the caller sends nothing, then DCD drops. Prints the
// CPU time of the idle wait, the modem-line queries made, and how long the
// wait took to see the drop.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "idle_session.h"
#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/serial_line.h"
#include "session/fossil.h"
#include "session/session_info.h"
#include "session/session_input.h"
#include "session/session_status.h"

namespace {

std::atomic<bool> carrierUp{true};
std::atomic<int64_t> droppedAtMs{0};
double cpuAtStart = 0;
int64_t wallAtStart = 0;
long queriesAtStart = 0;
int idleSeconds = 30;

int ModemLines(int /*fd*/, int* bits) {
  *bits = TIOCM_DSR | TIOCM_CTS | (carrierUp ? TIOCM_CAR : 0);
  return 0;
}

// The lost carrier ends the program: the figures are printed on the way out.
[[noreturn]] void PrintAndExit(int code) {
  int64_t now = platform::MonotonicMs();
  double cpu = bench::CpuSeconds() - cpuAtStart;
  double wall = static_cast<double>(now - wallAtStart) / 1000.0;
  std::printf("idle wait with modem lines: %d s requested, ended with code %d\n", idleSeconds,
              code);
  std::printf("wall time: %.3f s\n", wall);
  std::printf("cpu time:  %.3f s (%.4f%% of the wall time)\n", cpu,
              wall > 0 ? 100.0 * cpu / wall : 0.0);
  std::printf("modem-line queries: %ld (period %lld ms)\n",
              platform::ModemLineQueriesForTesting() - queriesAtStart,
              static_cast<long long>(platform::kCarrierCheckMs));
  std::printf("DCD drop seen after: %lld ms\n", static_cast<long long>(now - droppedAtMs));
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
  if (idleSeconds < 0) idleSeconds = 0;

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("pty");
    return 1;
  }
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    std::perror("pty slave");
    return 1;
  }
  platform::SetModemLinesQueryForTesting(ModemLines);
  setenv("MORV_COM1", ("fd:" + std::to_string(slave)).c_str(), 1);
  if (!session::FossilOpen(1)) {
    std::fprintf(stderr, "the line could not be opened\n");
    return 1;
  }
  platform::SetFinalExitForTesting(PrintAndExit);

  bench::BeginIdleRemoteSession(idleSeconds);

  std::thread dropper([] {
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    droppedAtMs = platform::MonotonicMs();
    carrierUp = false;
  });
  dropper.detach();

  cpuAtStart = bench::CpuSeconds();
  wallAtStart = platform::MonotonicMs();
  queriesAtStart = platform::ModemLineQueriesForTesting();
  session::SessionReadKey();
  std::fprintf(stderr, "the wait returned a key instead of ending for the lost carrier\n");
  return 1;
}
