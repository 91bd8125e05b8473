// Multitasker detection and the release of a time slice. No DOS multitasker
// exists on this host, so detection finds none and a release yields the
// processor once.
#include "session/multitasker.h"

#include "platform/speaker.h"

namespace session {
namespace {

uint16_t multitaskerKind = kNoMultitasker;

}  // namespace

void DetectMultitasker() { multitaskerKind = kNoMultitasker; }

void ReleaseTimeSlice() { platform::ReleaseProcessorSlice(); }

uint16_t CurrentMultitasker() { return multitaskerKind; }

}  // namespace session
