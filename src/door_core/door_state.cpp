// The one instance of the door application's run state.
#include "door_core/door_state.h"

#include "platform/state_reset.h"

namespace door {
namespace {

DoorState state;

}  // namespace

DoorState& State() { return state; }
void ResetDoorStateForTesting() { state = DoorState{}; }

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetDoorStateForTesting);

}  // namespace

}  // namespace door
