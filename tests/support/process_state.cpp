// The reset of every module's process-wide state between tests: each module
// registers its own reset beside its state (platform/state_reset.h).
#include "support/process_state.h"

#include "platform/exit_chain.h"
#include "platform/state_reset.h"

namespace test_support {

void ResetProcessState() {
  platform::SetFinalExitForTesting(ThrowProgramEnd);
  platform::ResetRegisteredState();
}

}  // namespace test_support
