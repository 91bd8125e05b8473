// The reset of what each module keeps for the whole process, for tests that
// run many program starts in one process: every module registers its own
// reset in the file that holds its state, so none can be forgotten.
#pragma once

namespace platform {

// The order of the resets: the seams put in place of host calls first, then
// whatever holds a file or the line lets go of it, then every module's state.
enum class ResetStage { kSeams, kHeldFiles, kState };

using StateReset = void (*)();

// For a namespace-scope initialiser in the file of the state:
//   [[maybe_unused]] const bool kResetRegistered =
//       platform::RegisterStateReset(platform::ResetStage::kState, ResetThis);
// Returns true.
bool RegisterStateReset(ResetStage stage, StateReset reset);

// Runs every registered reset, stage by stage.
void ResetRegisteredState();

// How many resets are registered (for the tests of the registry).
int RegisteredStateResets();

}  // namespace platform
