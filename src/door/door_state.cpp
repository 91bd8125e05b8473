// The one instance of the door application's run state.
#include "door/door_state.h"

namespace door {
namespace {

DoorState state;

}  // namespace

DoorState& State() { return state; }
void ResetDoorStateForTesting() { state = DoorState{}; }

}  // namespace door
