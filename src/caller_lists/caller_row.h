// One row of a caller list in its two forms: today's list (times and the
// number of calls) and the archive lists (the date of the call). A row is
// written as two pieces, coloured each by itself: everything up to the
// location, then the location.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/archive_record.h"
#include "formats/last_call_record.h"

namespace caller_lists {

struct CallerRow {
  std::string shownName;  // the name, or the alias under /HANDLE
  uint8_t line = 0;
  uint16_t baud = 0;
  std::string logOnTime;
  std::string logOffTime;
  int32_t timesCalled = 0;  // today's list only
  uint8_t day = 0;          // archive lists only
  uint8_t month = 0;
  uint8_t year = 0;  // two digits
  std::string location;
};

// The row of a call; the alias is shown in place of the name when asked.
CallerRow RowOfCall(const formats::LastCallRecord& call, bool showAlias);
CallerRow RowOfArchived(const formats::ArchiveRecord& record, bool showAlias);

// The number right-aligned in a field of the width; a longer one whole.
std::string RightAligned(int64_t number, size_t width);

// First pieces: name cut or filled to 18 and a blank, line in 3, three
// blanks, baud in 5; then the today form's times and count (location from
// column 57) or the archive form's date (location from column 55 day first,
// 56 month first) and times.
std::string TodayRowFirstPiece(const CallerRow& row);
std::string ArchiveRowFirstPiece(const CallerRow& row, bool dayFirst);
// The second piece: the location cut to 22 characters.
std::string RowLocationPiece(const CallerRow& row);

// Writes the two pieces, each through list_screen::ClassColouredText; the second ends the line.
void WriteCallerRow(std::string_view firstPiece, std::string_view locationPiece);

}  // namespace caller_lists
