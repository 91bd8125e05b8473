// Host local time, monotonic time and sleeping, or an injected clock.
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/state_reset.h"

namespace platform {
namespace {

// Sends each request for time or sleep to the injected clock while this pointer is set, and to the
// host otherwise. The fake clock moves its date and its millisecond count together, so waits in
// tests take no real time. The pointer does not own the clock, which must outlive its use here.
ClockSource* injected = nullptr;

DateTime HostNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  DateTime now;
  // The C library counts years from 1900 and months from 0.
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.dayOfWeek = local.tm_wday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  now.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return now;
}

// Meant for measuring intervals: unlike the time of day, this count does not jump when the host's
// clock is set.
int64_t HostMonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

DateTime Now() { return injected ? injected->Now() : HostNow(); }
int64_t MonotonicMs() { return injected ? injected->MonotonicMs() : HostMonotonicMs(); }

void SleepMs(int64_t ms) {
  // Returns before either clock is asked, so a wait already overdue cannot turn a fake clock back.
  if (ms <= 0) return;
  if (injected) {
    injected->SleepMs(ms);
    return;
  }
  // Split because nanosleep refuses a nanosecond part of a full second or more: 1250 ms becomes 1
  // s and 250000000 ns.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  nanosleep(&ts, nullptr);  // a signal cuts it short; callers re-check
}

bool ClockIsInjected() { return injected != nullptr; }
void SetClockForTesting(ClockSource* clock) { injected = clock; }

void FakeClock::Set(int hour, int minute, int second) {
  // Year 0 marks a clock without a date. A later call changes the time of day only, leaving date
  // and monotonic count alone.
  if (now.year == 0) {
    now.year = 2026;
    now.month = 1;
    now.day = 1;
  }
  now.hour = hour;
  now.minute = minute;
  now.second = second;
  now.hundredths = 0;
}

void FakeClock::Advance(int64_t ms) {
  monotonic += ms;
  // Carries upwards unit by unit: 23:59:59.50 plus 600 ms makes 110 hundredths, hence one more
  // second, 86400 in all, which becomes one day and 00:00:00.10.
  int64_t hundredths = now.hundredths + ms / 10;
  int64_t seconds = now.hour * 3600 + now.minute * 60 + now.second + hundredths / 100;
  now.hundredths = static_cast<int>(hundredths % 100);
  int64_t days = seconds / 86400;
  seconds %= 86400;
  now.hour = static_cast<int>(seconds / 3600);
  now.minute = static_cast<int>(seconds / 60 % 60);
  now.second = static_cast<int>(seconds % 60);
  if (days > 0) {
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int64_t d = 0; d < days; ++d) {
      now.dayOfWeek = (now.dayOfWeek + 1) % 7;
      // The month indexes the table, so it must be 1 to 12 before an advance crosses midnight; Set
      // provides that for a clock without a date.
      int length = kDaysInMonth[now.month - 1] + (now.month == 2 && now.year % 4 == 0 ? 1 : 0);
      if (++now.day > length) {
        now.day = 1;
        if (++now.month > 12) {
          now.month = 1;
          ++now.year;
        }
      }
    }
  }
}

namespace {

// Initialising this constant is what registers the reset, before any test runs; its value is not
// read.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] { SetClockForTesting(nullptr); });

}  // namespace

}  // namespace platform
