// The PC speaker in terms of the sysop's terminal: a tone is the bell and
// then its duration; the multitasker's time slice is the scheduler's.
#include "platform/speaker.h"

#include <sched.h>

#include "platform/console.h"
#include "platform/wait.h"

namespace platform {
namespace {

int tones = 0;

}  // namespace

void Tone(int /*hertz*/, int milliseconds) {
  ++tones;
  ConsoleBell();
  if (milliseconds > 0) Delay(milliseconds);
}

void ReleaseProcessorSlice() { sched_yield(); }

int ToneCount() { return tones; }

}  // namespace platform
