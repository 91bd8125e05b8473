// One self-contained HTML5 page of a list: the door's banner, the title,
// a table of the rows and the time the page was made, with inline CSS in
// the door's colours (every text coloured by its characters' classes, as on
// the screen), no script, and every text escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "caller_lists/caller_row.h"
#include "platform/clock.h"
#include "who_online/who_rows.h"

namespace web_export {

// The column headings of each list's table.
extern const std::vector<std::string_view> kTodayHeadings;
extern const std::vector<std::string_view> kArchiveHeadings;
extern const std::vector<std::string_view> kWhoHeadings;

// The page up to its table's first row; the title in code page 437.
std::string HtmlPageStart(std::string_view title, const std::vector<std::string_view>& headings);
// The rest of the page after its rows: a row that says so when there was
// none, and the time the page was made.
std::string HtmlPageEnd(size_t rows, size_t columns, const platform::DateTime& made);

// The table rows.
std::string HtmlOfTodayRow(const caller_lists::CallerRow& row);
std::string HtmlOfArchivedRow(const caller_lists::CallerRow& row);
std::string HtmlOfWhoRow(const who_online::WhoRow& row);

// A code page 437 text as escaped UTF-8 in spans of its class colours.
std::string ClassColouredHtml(std::string_view cp437);

}  // namespace web_export
