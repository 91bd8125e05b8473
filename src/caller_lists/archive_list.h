// The list the three archive queries share: the calls of MORV.DAT after a
// reference moment, hidden calls and excluded names left out, optionally
// first calls only, in file order, twelve to a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "caller_lists/caller_row.h"
#include "door_core/file_failure.h"
#include "formats/archive_record.h"

namespace caller_lists {

// A day number (1 January 1977 is day 1), an hour and a minute.
struct Moment {
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
};

// True when a is later than b: a greater day, or the same day and a greater
// hour, or the same day and hour and a greater minute.
bool IsLater(Moment a, Moment b);

// The number in count characters of the text from the 1-based position
// first (fewer where the text is shorter): leading blanks and a sign
// allowed; 0 when it does not read as a whole number.
int32_t NumberAt(std::string_view text, size_t first, size_t count);

// The moment of a day, month and two-digit year at hour and minute.
Moment MomentOf(int32_t twoDigitYear, int32_t month, int32_t day, int32_t hour, int32_t minute);
// The moment of an archived call: its stamped date and its log-on time.
Moment CallMoment(const formats::ArchiveRecord& record);

struct ArchiveFilter {
  Moment reference;
  bool everyCall = false;       // no reference moment: every call is late enough
  bool firstCallsOnly = false;  // /CALLER_NEW: the number of calls is 1
};

// The day number of the last date asked for, so that a run of calls of one
// day is reckoned once.
struct DayNumberCache {
  uint32_t date = UINT32_MAX;  // year, month and day bytes; none yet
  int32_t dayNumber = 0;
};

// Whether the list shows the record: not hidden, its name shown, a first call
// where asked, and later than the reference moment.
bool IsListed(const formats::ArchiveRecord& record, const ArchiveFilter& filter);
// The same over the record's 121 bytes, with the day numbers cached: the
// moment is tested first, and the log-on time is read only on the
// reference day, since in a long archive most calls are older.
bool IsListedAt(const uint8_t* record, const ArchiveFilter& filter, DayNumberCache* cache);

// ProgramDirectory + "MORV.DAT".
std::string ArchiveFileName();

// Calls visit with the row of every whole record of the archive that the
// filter lists, in file order, the alias as the shown name under /HANDLE.
// Gives back the failure of opening, reading or closing the archive.
door::FileFailure ForEachArchivedRow(const ArchiveFilter& filter,
                                     const std::function<void(const CallerRow& row)>& visit);

// Draws the head with the title and the archive column header, then lists
// the archive's rows and ends with the prompt.
// An archive that cannot be opened is reported below the head and ends the
// program with exit code 0; a failed read ends it with the DOS error.
void ShowArchiveList(std::string_view title, const ArchiveFilter& filter, bool dayFirst);

}  // namespace caller_lists
