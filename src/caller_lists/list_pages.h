// The page logic every caller list shares: the head, at most twelve rows to
// a page with the prompt before the thirteenth and a fresh head, and the
// prompt once more at the end (also after an empty list).
#pragma once

#include <string>
#include <string_view>

namespace caller_lists {

extern const std::string_view kTodayColumnHeader;
extern const std::string_view kArchiveColumnHeader;
constexpr int kRowsPerPage = 12;

struct ListPages {
  std::string title;
  std::string columnHeader;
  int rowsOnPage = 0;
};

// Draws the head; the page is empty.
ListPages StartList(std::string_view title, std::string_view columnHeader);
// Called before each row that passes the list's filters: after twelve rows,
// two empty lines, the prompt and a fresh head.
void BeforeRow(ListPages& pages);
// Two empty lines and the prompt.
void EndList();

}  // namespace caller_lists
