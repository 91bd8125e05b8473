// Multitasker detection and the release of a time slice. No DOS multitasker
// exists on this host, so detection finds none and a release yields the
// processor once.
#include "session/multitasker.h"

#include "platform/speaker.h"
#include "platform/state_reset.h"

namespace session {
namespace {

uint16_t multitaskerKind = kNoMultitasker;

}  // namespace

void DetectMultitasker() { multitaskerKind = kNoMultitasker; }

void ReleaseTimeSlice() { platform::ReleaseProcessorSlice(); }

uint16_t CurrentMultitasker() { return multitaskerKind; }

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, DetectMultitasker);

}  // namespace

}  // namespace session
