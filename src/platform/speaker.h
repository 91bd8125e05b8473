// The PC speaker and the multitasker's time slice: a tone is the terminal
// bell followed by its duration; releasing the time slice is sched_yield.
#pragma once

namespace platform {

void Tone(int hertz, int milliseconds);
void ReleaseProcessorSlice();
// Number of tones since start (for tests).
int ToneCount();

}  // namespace platform
