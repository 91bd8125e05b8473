// Signals of the host: SIGPIPE is ignored; SIGTERM and SIGINT end the program
// through the exit chain; SIGHUP is a lost carrier while a remote line is open
// and an end like SIGTERM otherwise. Handlers only note the signal; the wait
// primitive and the line's blocking writes act on it within moments.
#pragma once

namespace platform {

void InstallSignalHandlers();

// A descriptor that becomes readable when a signal has been noted; poll() it
// beside the descriptors being waited for.
int SignalWakeFd();

// Acts on noted signals: ends the program for SIGTERM, SIGINT, and SIGHUP
// when it does not count as a lost carrier. Returns normally otherwise.
void ServicePendingSignals();

// While true (a remote line is open), SIGHUP marks a hang-up instead of
// ending the program.
void SetHangupMeansCarrierLoss(bool on);
bool HangupReceived();

// Test support: behave as if the signal had arrived.
void RaiseNotedSignalForTesting(int signo);
void ResetSignalsForTesting();

}  // namespace platform
