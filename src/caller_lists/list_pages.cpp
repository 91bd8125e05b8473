// Pages of a caller list.
#include "caller_lists/list_pages.h"

#include "list_screen/continue_prompt.h"
#include "list_screen/list_header.h"
#include "session/session_output.h"

namespace caller_lists {

// The titles stand over the fields built by TodayRowFirstPiece; "Location" begins in column 57.
const std::string_view kTodayColumnHeader =
    "Name               Line   Baud   LogOn   LogOff  Times  Location";
// "Location" begins in column 55, where the day-first form puts it.
const std::string_view kArchiveColumnHeader =
    "Name               Line   Baud  Date  LogOn   LogOff  Location";

ListPages StartList(std::string_view title, std::string_view columnHeader) {
  ListPages pages{std::string(title), std::string(columnHeader), 0};
  list_screen::ShowListHeader(pages.title, pages.columnHeader);
  return pages;
}

void BeforeRow(ListPages& pages) {
  ++pages.rowsOnPage;
  // The count already includes the row about to be written: the 12th returns here, the 13th goes
  // on to the prompt.
  if (pages.rowsOnPage <= kRowsPerPage) return;
  EndList();
  list_screen::ShowListHeader(pages.title, pages.columnHeader);
  // The waiting row is the first of the new page, so the count restarts at 1, not 0.
  pages.rowsOnPage = 1;
}

void EndList() {
  session::SessionWriteLine();
  session::SessionWriteLine();
  list_screen::ListContinuePrompt();
}

}  // namespace caller_lists
