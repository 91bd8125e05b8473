// The caller row's fields and columns.
#include "caller_lists/caller_row.h"

#include "list_screen/class_coloured_text.h"
#include "session/session_output.h"
#include "session/utility.h"

namespace caller_lists {
namespace {

// The widths fix the columns of both row forms: name in 1 to 18, a blank, line in 20 to 22, baud
// in 26 to 30. The column headers in list_pages.cpp are fixed text laid out for these places, so a
// width changed here must be changed there too.
constexpr size_t kNameWidth = 18;
constexpr size_t kLocationWidth = 22;
const std::string kGap = "   ";

// substr cuts a long name and resize fills a short one, so the result has 19 characters either
// way, even for an empty name. The added blank keeps a cut name apart from a line number of three
// digits.
std::string NameColumn(std::string_view name) {
  std::string column(name.substr(0, kNameWidth));
  column.resize(kNameWidth, ' ');
  return column + ' ';
}

// Columns 1 to 30: name, line and baud.
std::string RowStart(const CallerRow& row) {
  // A uint8_t line has at most 3 digits and a uint16_t baud at most 5, so neither outgrows its
  // field and the start is exactly 30 characters long.
  return NameColumn(row.shownName) + RightAligned(row.line, 3) + kGap + RightAligned(row.baud, 5);
}

}  // namespace

// Day, month and year keep their zeros here; RowOfArchived fills them in afterwards.
CallerRow RowOfCall(const formats::LastCallRecord& call, bool showAlias) {
  CallerRow row;
  row.shownName = showAlias ? formats::LastCallAlias(call) : formats::LastCallName(call);
  row.line = formats::LastCallLine(call);
  row.baud = formats::LastCallBaud(call);
  row.logOnTime = formats::LastCallLogOn(call);
  row.logOffTime = formats::LastCallLogOff(call);
  row.timesCalled = formats::LastCallTimesCalled(call);
  row.location = formats::LastCallLocation(call);
  return row;
}

CallerRow RowOfArchived(const formats::ArchiveRecord& record, bool showAlias) {
  // The call inside the record goes through RowOfCall, so the alias choice is the same for both
  // lists. The times called are filled too, though the archive form does not print them.
  CallerRow row = RowOfCall(formats::ArchivedCall(record), showAlias);
  formats::CallDate date = formats::ArchivedDate(record);
  row.day = date.day;
  row.month = date.month;
  row.year = date.year;
  return row;
}

std::string RightAligned(int64_t number, size_t width) {
  std::string digits = std::to_string(number);
  // This test has to come before the subtraction: the sizes are unsigned, and a number longer than
  // its field would wrap to a huge count of blanks. A minus sign counts as a character, so -1 in a
  // field of 4 gets two blanks.
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string TodayRowFirstPiece(const CallerRow& row) {
  // With times of five characters this makes 30+3+5+3+5+3+4+3 = 56. A count of five digits or more
  // pushes the location to the right.
  return RowStart(row) + kGap + row.logOnTime + kGap + row.logOffTime + kGap +
         RightAligned(row.timesCalled, 4) + kGap;
}

std::string ArchiveRowFirstPiece(const CallerRow& row, bool dayFirst) {
  std::string date;
  if (dayFirst) {
    // Eight characters, as in " 05.12. ", against nine in the other form, "  12-05  "; that is why
    // the location starts one column later month first. The year is not shown in either.
    date = " " + session::TwoDigits(row.day) + "." + session::TwoDigits(row.month) + ". ";
  } else {
    date = "  " + session::TwoDigits(row.month) + "-" + session::TwoDigits(row.day) + "  ";
  }
  return RowStart(row) + date + row.logOnTime + kGap + row.logOffTime + kGap;
}

std::string RowLocationPiece(const CallerRow& row) {
  // A shorter location is not filled up. Starting in column 57, a full 22 characters end in column
  // 78.
  return row.location.substr(0, kLocationWidth);
}

void WriteCallerRow(std::string_view firstPiece, std::string_view locationPiece) {
  session::SessionWrite(list_screen::ClassColouredText(firstPiece));
  session::SessionWriteLine(list_screen::ClassColouredText(locationPiece));
}

}  // namespace caller_lists
