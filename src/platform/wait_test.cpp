// The wait primitive: deadlines, input sources, hooks and signals.
#include "platform/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/clock.h"
#include "platform/exit_chain.h"
#include "platform/signals.h"
#include "support/process_state.h"

namespace platform {
namespace {

// Exercises WaitForInput, Delay, Pause and the handling of noted signals. The fixture registers a
// fresh pipe as an input source and a counting hook before each test. The callbacks are lambdas
// without captures, so the descriptors and counters they use live at namespace scope and are set
// anew in SetUp. Tests with a FakeClock can check exact times without sleeping; the one on the
// real clock checks a lower bound.
int pipeFds[2] = {-1, -1};
int hookRuns = 0;
int readableCalls = 0;

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetProcessState();
    InstallSignalHandlers();
    ASSERT_EQ(pipe(pipeFds), 0);
    hookRuns = 0;
    readableCalls = 0;
    AddWaitSource({[] { return pipeFds[0]; }, nullptr, [] { ++readableCalls; }});
    AddBeforeWaitHook([] { ++hookRuns; });
  }
  void TearDown() override {
    close(pipeFds[0]);
    close(pipeFds[1]);
    test_support::ResetProcessState();
  }
};

TEST_F(WaitTest, ReturnsAtTheDeadlineWithoutInput) {
  FakeClock clock;
  SetClockForTesting(&clock);
  EXPECT_EQ(WaitForInput(clock.MonotonicMs() + 60000), WaitResult::kDeadline);
  // The fake clock starts at 0, so the reading after the wait equals the length waited.
  EXPECT_EQ(clock.MonotonicMs(), 60000);
  EXPECT_EQ(hookRuns, 1);
}

TEST_F(WaitTest, InputOnASourceEndsTheWait) {
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
  // With -1 there is no deadline: the byte already in the pipe is what ends this wait.
  EXPECT_EQ(WaitForInput(-1), WaitResult::kInput);
  EXPECT_EQ(readableCalls, 1);
}

TEST_F(WaitTest, RealDeadlinePasses) {
  int64_t start = MonotonicMs();
  EXPECT_EQ(WaitForInput(start + 30), WaitResult::kDeadline);
  EXPECT_GE(MonotonicMs(), start + 30);
}

TEST_F(WaitTest, BufferedInputNeedsNoPoll) {
  ResetWaitForTesting();
  // With a descriptor of -1 there is nothing to poll, so the buffered-input callback alone must
  // end the wait.
  AddWaitSource({[] { return -1; }, [] { return true; }, nullptr});
  EXPECT_EQ(WaitForInput(-1), WaitResult::kInput);
}

TEST_F(WaitTest, DelayAdvancesAnInjectedClock) {
  FakeClock clock;
  clock.Set(10, 0, 59);
  SetClockForTesting(&clock);
  Delay(1500);
  // 10:00:59 plus 1.5 seconds is past 10:01:00, so both the minute and the second roll over.
  EXPECT_EQ(clock.Now().minute, 1);
  EXPECT_EQ(clock.Now().second, 0);
  EXPECT_EQ(hookRuns, 1);
}

// A source that ends after a number of looks, checked at a period of 100 ms.
int looksUntilEnded = 0;
int looks = 0;
void AddEndingSource() {
  looks = 0;
  AddWaitSource({[] { return -1; }, nullptr, nullptr, [] { return ++looks > looksUntilEnded; },
                 [] { return int64_t{100}; }});
}

TEST_F(WaitTest, DelayEndsWhenASourceEnds) {
  FakeClock clock;
  SetClockForTesting(&clock);
  looksUntilEnded = 3;
  AddEndingSource();
  // With 3 set, the looks at 0, 100 and 200 ms say no and the fourth, at 300 ms, says yes.
  EXPECT_FALSE(Delay(5000));
  // Asked at the start and after each period slept.
  EXPECT_EQ(clock.MonotonicMs(), 300);
}

TEST_F(WaitTest, DelayOfASourceThatDoesNotEndLastsItsTime) {
  FakeClock clock;
  SetClockForTesting(&clock);
  looksUntilEnded = 1000000;
  AddEndingSource();
  // Eleven looks fall at 0 to 1000 ms and the twelfth at 1050, after a last sleep of 50 ms.
  EXPECT_TRUE(Delay(1050));
  EXPECT_EQ(clock.MonotonicMs(), 1050);
  EXPECT_EQ(looks, 12);  // every 100 ms and at the end
}

TEST_F(WaitTest, WaitSleepsNoLongerThanTheCheckPeriod) {
  FakeClock clock;
  SetClockForTesting(&clock);
  looksUntilEnded = 1000000;
  AddEndingSource();
  static int buffered;
  // The static outlives the test body, so a repeated run needs it set back to 0.
  buffered = 0;
  AddWaitSource({[] { return -1; }, [] { return ++buffered > 5; }, nullptr});
  // Five looks find nothing and the sixth succeeds, after five sleeps of 100 ms, long before the
  // deadline.
  EXPECT_EQ(WaitForInput(5000), WaitResult::kInput);
  EXPECT_EQ(clock.MonotonicMs(), 500);
}

TEST_F(WaitTest, PauseLastsItsTimeWhateverTheSourcesDo) {
  FakeClock clock;
  SetClockForTesting(&clock);
  looksUntilEnded = 0;
  AddEndingSource();
  // This source reports its end at the first look, which Pause must ignore.
  Pause(50);
  EXPECT_EQ(clock.MonotonicMs(), 50);
}

TEST_F(WaitTest, TerminationSignalEndsTheProgramThroughTheChain) {
  static bool handlerRan;
  handlerRan = false;
  SetExitHandler([] { handlerRan = true; });
  // The handler installed in SetUp lets the test continue past this call; the program ends in the
  // wait below.
  raise(SIGTERM);
  EXPECT_EQ(test_support::EndCodeOf([] { WaitForInput(-1); }), 128 + SIGTERM)
      << "the wait should have ended the program";
  EXPECT_TRUE(handlerRan);
}

TEST_F(WaitTest, HangupCountsAsCarrierLossWhileALineIsOpen) {
  SetHangupMeansCarrierLoss(true);
  RaiseNotedSignalForTesting(SIGHUP);
  EXPECT_TRUE(HangupReceived());
  EXPECT_NO_THROW(ServicePendingSignals());
}

TEST_F(WaitTest, HangupWithoutALineEndsTheProgram) {
  RaiseNotedSignalForTesting(SIGHUP);
  EXPECT_THROW(ServicePendingSignals(), test_support::ProgramEnd);
}

}  // namespace
}  // namespace platform
