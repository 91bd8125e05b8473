// Call dates and time texts.
#include "caller_lists/call_dates.h"

#include "session/utility.h"

namespace caller_lists {
// Turns clock readings into the dates and "HH:MM" texts used for the archive, and decides which
// day a call belongs to. The stamping compares the log-on text with the log-off text and with the
// run's text, and goes back a single day even when both tests hold. These comparisons follow the
// clock only while the hours have two digits.
formats::CallDate ArchiveDateOf(const platform::DateTime& now) {
  return {static_cast<uint8_t>(now.day), static_cast<uint8_t>(now.month),
          static_cast<uint8_t>(now.year % 100)};
}

std::string TimeText(const platform::DateTime& now) {
  return session::TwoDigits(now.hour) + ":" + session::TwoDigits(now.minute);
}

formats::CallDate DayBefore(formats::CallDate date) {
  if (date.day > 1) return {static_cast<uint8_t>(date.day - 1), date.month, date.year};
  // A month of 0 takes this branch too, so the subtraction below cannot wrap to 255.
  if (date.month <= 1) {
    return {31, 12, static_cast<uint8_t>(date.year == 0 ? 99 : date.year - 1)};
  }
  uint8_t month = static_cast<uint8_t>(date.month - 1);
  // A two-digit year divisible by four is a leap year (2000 was one).
  uint8_t days = static_cast<uint8_t>(session::MonthLength(month, date.year % 4 == 0));
  return {days, month, date.year};
}

bool TimeTextLess(std::string_view a, std::string_view b) {
  // std::string_view compares as unsigned characters, shorter prefix first.
  return a.compare(b) < 0;
}

formats::CallDate StampedDate(std::string_view logOn, std::string_view logOff,
                              formats::CallDate today, std::string_view runTime) {
  bool crossedMidnight = TimeTextLess(logOff, logOn);
  bool beganAfterTheRun = TimeTextLess(runTime, logOn);
  return crossedMidnight || beganAfterTheRun ? DayBefore(today) : today;
}

int FourDigitYear(int twoDigitYear) {
  return twoDigitYear > 94 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

}  // namespace caller_lists
