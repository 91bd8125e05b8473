// The speaker: a tone is counted and lasts its duration on the clock, also
// without a terminal to ring.
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/wait.h"
#include "support/process_state.h"

namespace platform {
namespace {

TEST(SpeakerTest, ToneTakesItsDuration) {
  test_support::ResetProcessState();
  FakeClock clock;
  SetClockForTesting(&clock);
  int before = ToneCount();
  Tone(1000, 500);
  EXPECT_EQ(clock.MonotonicMs(), 500);
  Tone(440, 0);
  EXPECT_EQ(clock.MonotonicMs(), 500);
  EXPECT_EQ(ToneCount(), before + 2);
  test_support::ResetProcessState();
}

}  // namespace
}  // namespace platform
