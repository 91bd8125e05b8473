// Host signals noted by async-safe handlers and acted on by the program's
// one flow of control (the wait primitive and blocking line writes).
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/exit_chain.h"
#include "platform/state_reset.h"

namespace platform {
namespace {

volatile sig_atomic_t terminateSignal = 0;
volatile sig_atomic_t hangupNoted = 0;
volatile sig_atomic_t hangupIsCarrierLoss = 0;
int wakePipe[2] = {-1, -1};

void NoteSignal(int signo) {
  int saved = errno;
  if (signo == SIGHUP) {
    hangupNoted = 1;
    if (!hangupIsCarrierLoss) terminateSignal = signo;
  } else {
    terminateSignal = signo;
  }
  if (wakePipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakePipe[1], &byte, 1);
  }
  errno = saved;
}

void OpenWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
}

}  // namespace

void InstallSignalHandlers() {
  OpenWakePipe();
  std::signal(SIGPIPE, SIG_IGN);
  // A write beyond a file size limit fails with EFBIG (a full disk, 101)
  // instead of killing the door before it has written the drop files back.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int SignalWakeFd() { return wakePipe[0]; }

void ServicePendingSignals() {
  if (wakePipe[0] >= 0) {
    char drain[64];
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (terminateSignal != 0) {
    int signo = terminateSignal;
    terminateSignal = 0;
    Halt(128 + signo);
  }
}

void SetHangupMeansCarrierLoss(bool on) { hangupIsCarrierLoss = on ? 1 : 0; }

bool HangupReceived() { return hangupNoted != 0; }

void RaiseNotedSignalForTesting(int signo) { NoteSignal(signo); }

void ResetSignalsForTesting() {
  terminateSignal = 0;
  hangupNoted = 0;
  hangupIsCarrierLoss = 0;
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetSignalsForTesting);

}  // namespace

}  // namespace platform
