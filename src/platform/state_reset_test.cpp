// The registry of state resets: resets run stage by stage whatever the order
// of their registration, and the platform's own modules are on it (the
// host notices, the parameters, the clock, the exit chain).
#include "platform/state_reset.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/exit_chain.h"
#include "platform/host_notice.h"

namespace platform {
namespace {

std::vector<ResetStage> runs;

// Registered as a module would, the last stage first.
const bool kStateRegistered =
    RegisterStateReset(ResetStage::kState, [] { runs.push_back(ResetStage::kState); });
const bool kHeldRegistered =
    RegisterStateReset(ResetStage::kHeldFiles, [] { runs.push_back(ResetStage::kHeldFiles); });
const bool kSeamsRegistered =
    RegisterStateReset(ResetStage::kSeams, [] { runs.push_back(ResetStage::kSeams); });

TEST(StateResetTest, RunsEveryResetStageByStage) {
  EXPECT_TRUE(kStateRegistered && kHeldRegistered && kSeamsRegistered);
  runs.clear();
  ResetRegisteredState();
  EXPECT_EQ(runs, (std::vector<ResetStage>{ResetStage::kSeams, ResetStage::kHeldFiles,
                                           ResetStage::kState}));
}

TEST(StateResetTest, ThePlatformsModulesRegisterTheirOwnResets) {
  FakeClock clock;
  SetClockForTesting(&clock);
  SetParametersForTesting({"/WHO"});
  SetHostNoticeSilencer([] { return true; });
  HostNotice("a notice");
  ASSERT_EQ(HostNoticesForTesting().size(), 1u);
  SetExitHandler([] {});

  ResetRegisteredState();

  EXPECT_TRUE(HostNoticesForTesting().empty());
  EXPECT_TRUE(Parameters().empty());
  EXPECT_FALSE(ClockIsInjected());
  EXPECT_EQ(CurrentExitHandler(), nullptr);
  EXPECT_GE(RegisteredStateResets(), 3 + 4);
  SetHostNoticeSilencer(nullptr);
}

}  // namespace
}  // namespace platform
