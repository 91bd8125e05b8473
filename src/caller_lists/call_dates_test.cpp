// Tests of the call dates: the day before (month ends, leap years, the turn
// of the century), the comparison of time texts, the date a call is stamped
// with, and four-digit years.
#include "caller_lists/call_dates.h"

#include <gtest/gtest.h>

namespace caller_lists {
namespace {

// One row of the day-before table: the date given to DayBefore and the date expected back. Both
// are written day, month, two-digit year, so {1, 3, 96} is 1 March 1996.
struct DateCase {
  formats::CallDate date;
  formats::CallDate before;
};

TEST(CallDatesTest, TheDayBeforeCrossesMonthEndsLeapDaysAndTheCentury) {
  // The first day of each of the twelve months appears, so every month length is checked from the
  // month that follows it. Year 0 stands for 2000: it is divisible by 4, so {1, 3, 0} goes back to
  // 29 February, and {1, 1, 0} wraps to year 99 instead of falling below zero.
  const DateCase cases[] = {
      {{2, 3, 96}, {1, 3, 96}},   {{31, 12, 95}, {30, 12, 95}}, {{1, 3, 96}, {29, 2, 96}},
      {{1, 3, 95}, {28, 2, 95}},  {{1, 3, 0}, {29, 2, 0}},      {{1, 1, 0}, {31, 12, 99}},
      {{1, 1, 95}, {31, 12, 94}}, {{1, 2, 96}, {31, 1, 96}},    {{1, 5, 97}, {30, 4, 97}},
      {{1, 7, 97}, {30, 6, 97}},  {{1, 10, 97}, {30, 9, 97}},   {{1, 12, 97}, {30, 11, 97}},
      {{1, 4, 97}, {31, 3, 97}},  {{1, 9, 97}, {31, 8, 97}},    {{1, 11, 97}, {31, 10, 97}},
      {{1, 8, 97}, {31, 7, 97}},  {{1, 6, 97}, {31, 5, 97}},
  };
  for (const DateCase& c : cases) {
    formats::CallDate before = DayBefore(c.date);
    // The casts make the label print numbers; a byte-sized field would otherwise be streamed as a
    // character.
    EXPECT_EQ(before.day, c.before.day) << int(c.date.day) << "." << int(c.date.month);
    EXPECT_EQ(before.month, c.before.month) << int(c.date.day) << "." << int(c.date.month);
    EXPECT_EQ(before.year, c.before.year) << int(c.date.day) << "." << int(c.date.month);
  }
}

TEST(CallDatesTest, TimeTextsCompareByCharacterAndPrefix) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Unequal texts are mostly tried in both orders, and equal ones must give false, so the
  // comparison is strict. The "\xff" pairs need characters compared as unsigned: 255 is above "z"
  // (122), while a signed char would be -1 and turn both results round.
  const Case cases[] = {
      {"00:10", "23:50", true}, {"23:50", "00:10", false}, {"10:00", "10:00", false},
      {"9:00", "10:00", false},  // "9" is greater than "1": compared as texts
      {"10:0", "10:00", true},   // the beginning of the other is the smaller
      {"10:00", "10:0", false}, {"", "00:00", true},       {"00:00", "", false},
      {"\xff", "z", false},     {"z", "\xff", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeTextLess(c.a, c.b), c.less) << c.a << " " << c.b;
}

TEST(CallDatesTest, ACallIsDatedYesterdayWhenItCrossedMidnightOrBeganAfterTheRun) {
  struct Case {
    const char* name;
    const char* logOn;
    const char* logOff;
    formats::CallDate today;
    const char* runTime;
    formats::CallDate stamped;
  };
  // Either condition alone must move the date back. At 03:00 the 22:00 to 22:30 call crosses no
  // midnight, but "22:00" is greater than "03:00", so it is dated the 15th; at 23:00 neither
  // condition holds and it stays on the 16th. Equal times count for neither condition, hence the
  // rows where log-on equals log-off or the run time.
  const Case cases[] = {
      {"ordinary call", "10:00", "10:15", {15, 6, 96}, "12:00", {15, 6, 96}},
      {"across midnight", "23:50", "00:10", {15, 6, 96}, "00:20", {14, 6, 96}},
      {"across midnight, 1 March of a leap year",
       "23:50",
       "00:10",
       {1, 3, 96},
       "00:20",
       {29, 2, 96}},
      {"across midnight, 1 March", "23:50", "00:10", {1, 3, 95}, "00:20", {28, 2, 95}},
      {"across midnight, 1 January 2000", "23:50", "00:10", {1, 1, 0}, "00:20", {31, 12, 99}},
      {"evening call archived at 03:00", "22:00", "22:30", {16, 6, 96}, "03:00", {15, 6, 96}},
      {"evening call archived at 23:00", "22:00", "22:30", {16, 6, 96}, "23:00", {16, 6, 96}},
      {"call that began at the minute of the run",
       "03:00",
       "03:00",
       {16, 6, 96},
       "03:00",
       {16, 6, 96}},
      {"call in progress, log-off equal", "12:00", "12:00", {16, 6, 96}, "12:00", {16, 6, 96}},
      // Archived at or after its log-on minute, a call across midnight is
      // dated yesterday by its times alone.
      {"across midnight, archived at 23:55 on 1 March 2000",
       "23:50",
       "00:10",
       {1, 3, 0},
       "23:55",
       {29, 2, 0}},
      {"across midnight, archived at its log-on minute",
       "23:50",
       "00:10",
       {16, 6, 96},
       "23:50",
       {15, 6, 96}},
  };
  for (const Case& c : cases) {
    formats::CallDate stamped = StampedDate(c.logOn, c.logOff, c.today, c.runTime);
    EXPECT_EQ(stamped.day, c.stamped.day) << c.name;
    EXPECT_EQ(stamped.month, c.stamped.month) << c.name;
    EXPECT_EQ(stamped.year, c.stamped.year) << c.name;
  }
}

TEST(CallDatesTest, TodayHasATwoDigitYearAndTheTimeOfDayIsHhMm) {
  platform::DateTime now;
  now.year = 2000;
  now.month = 1;
  now.day = 1;
  now.hour = 3;
  now.minute = 7;
  formats::CallDate today = ArchiveDateOf(now);
  EXPECT_EQ(today.day, 1);
  EXPECT_EQ(today.month, 1);
  EXPECT_EQ(today.year, 0);
  // The leading zero matters to TimeTextLess: "3:07" would sort behind "12:00".
  EXPECT_EQ(TimeText(now), "03:07");
  now.year = 1995;
  EXPECT_EQ(ArchiveDateOf(now).year, 95);
}

TEST(CallDatesTest, YearsFrom95AreThe1900sAndTheOthersThe2000s) {
  // 94 and 95 are the two sides of the century boundary, so moving it by one year fails here.
  EXPECT_EQ(FourDigitYear(95), 1995);
  EXPECT_EQ(FourDigitYear(99), 1999);
  EXPECT_EQ(FourDigitYear(94), 2094);
  EXPECT_EQ(FourDigitYear(0), 2000);
  EXPECT_EQ(FourDigitYear(26), 2026);
}

}  // namespace
}  // namespace caller_lists
