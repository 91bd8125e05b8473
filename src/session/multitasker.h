// Multitasker detection and the release of a time slice. No DOS multitasker
// exists on this host: detection finds none, and a release yields the CPU.
#pragma once

#include <cstdint>

namespace session {

enum MultitaskerKind : uint16_t {
  kNoMultitasker = 0,
  kDesqview = 1,
  kInt15Multitasker = 2,
  kOs2 = 3,
  kInt21F4 = 4,
  kWindowsEnhanced = 5,
  kWindows386 = 6,
  kDosTaskSwitcher = 7,
  kInt2F4680 = 8,
};

void DetectMultitasker();
void ReleaseTimeSlice();
uint16_t CurrentMultitasker();

}  // namespace session
