// The registry of the modules' state resets. It is a function-local static:
// the registrations run in static initialisers of other files, whose order
// among the static libraries is not fixed.
#include "platform/state_reset.h"

#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::pair<ResetStage, StateReset>>& Registry() {
  static std::vector<std::pair<ResetStage, StateReset>> registry;
  return registry;
}

}  // namespace

bool RegisterStateReset(ResetStage stage, StateReset reset) {
  Registry().emplace_back(stage, reset);
  return true;
}

void ResetRegisteredState() {
  for (ResetStage stage : {ResetStage::kSeams, ResetStage::kHeldFiles, ResetStage::kState}) {
    for (const auto& [registeredStage, reset] : Registry()) {
      if (registeredStage == stage) reset();
    }
  }
}

int RegisteredStateResets() { return static_cast<int>(Registry().size()); }

}  // namespace platform
