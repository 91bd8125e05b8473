// The fake clock used by unit tests across the project.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FakeClockTest, AdvancesAcrossMidnightAndMonthEnd) {
  FakeClock clock;
  // The fourth field is the weekday, so this is Thursday 23:59:30; 45 seconds on is 00:00:15 on
  // Friday.
  clock.now = DateTime{2026, 12, 31, 4, 23, 59, 30, 0};
  clock.Advance(45 * 1000);
  EXPECT_EQ(clock.now.year, 2027);
  EXPECT_EQ(clock.now.month, 1);
  EXPECT_EQ(clock.now.day, 1);
  EXPECT_EQ(clock.now.hour, 0);
  EXPECT_EQ(clock.now.minute, 0);
  EXPECT_EQ(clock.now.second, 15);
  EXPECT_EQ(clock.now.dayOfWeek, 5);
  EXPECT_EQ(clock.MonotonicMs(), 45000);
}

TEST(FakeClockTest, InjectedClockIsWhatNowReports) {
  FakeClock clock;
  clock.Set(18, 12, 16);
  SetClockForTesting(&clock);
  EXPECT_TRUE(ClockIsInjected());
  // Advances the fake clock from second 16 to 17 without really waiting.
  SleepMs(1000);
  EXPECT_EQ(Now().second, 17);
  // The clock is a local, so it must be uninstalled before it goes out of scope.
  SetClockForTesting(nullptr);
  EXPECT_FALSE(ClockIsInjected());
}

}  // namespace
}  // namespace platform
