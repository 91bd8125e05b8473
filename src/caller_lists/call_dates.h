// Dates of calls: today's date as the archive stores it, the day before, the
// comparison of "HH:MM" time texts, the date a call is stamped with, and the
// four-digit form of a two-digit year.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/archive_record.h"
#include "platform/clock.h"

namespace caller_lists {

// Day, month and the year modulo 100.
formats::CallDate ArchiveDateOf(const platform::DateTime& now);
// "HH:MM" of the time of day.
std::string TimeText(const platform::DateTime& now);

// The day before, with the two-digit year (the year before 00 is 99; a year
// divisible by 4 has a 29 February).
formats::CallDate DayBefore(formats::CallDate date);

// Texts compared character by character in code order; a text that is the
// beginning of the other is the smaller.
bool TimeTextLess(std::string_view a, std::string_view b);

// The date of a call archived at runTime on the day today: the day before
// when the call crossed midnight (its log-on time greater than its log-off
// time) or began later in the day than the run (so it began yesterday);
// else today.
formats::CallDate StampedDate(std::string_view logOn, std::string_view logOff,
                              formats::CallDate today, std::string_view runTime);

// 95 to 99 are 1995 to 1999; every other year y is 2000 + y.
int FourDigitYear(int twoDigitYear);

}  // namespace caller_lists
