// Time of day and date from the host's local time, a monotonic millisecond
// count, and sleeping; all replaceable by an injected clock in unit tests.
#pragma once

#include <cstdint>

namespace platform {

struct DateTime {
  int year = 0;       // four digits
  int month = 0;      // 1..12
  int day = 0;        // 1..31
  int dayOfWeek = 0;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

struct ClockSource {
  virtual ~ClockSource() = default;
  virtual DateTime Now() = 0;
  virtual int64_t MonotonicMs() = 0;
  virtual void SleepMs(int64_t ms) = 0;
};

DateTime Now();
int64_t MonotonicMs();
void SleepMs(int64_t ms);
// True while an injected clock is in use (waits then advance it instead of
// sleeping in poll()).
bool ClockIsInjected();

// nullptr restores the host clock. The caller keeps ownership.
void SetClockForTesting(ClockSource* clock);

// A settable clock for tests: sleeping advances it.
struct FakeClock : ClockSource {
  DateTime now;
  int64_t monotonic = 0;
  void Set(int hour, int minute, int second);
  void Advance(int64_t ms);
  DateTime Now() override { return now; }
  int64_t MonotonicMs() override { return monotonic; }
  void SleepMs(int64_t ms) override { Advance(ms); }
};

}  // namespace platform
