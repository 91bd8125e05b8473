// The door's texts for a web page: code page 437 as UTF-8 (control bytes as
// the glyphs the console shows for them), quoted for JSON or escaped for
// HTML, and the times and dates of calls in ISO form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "caller_lists/caller_row.h"

namespace web_export {

// The text in UTF-8, byte by byte as the console shows it.
std::string Utf8Of(std::string_view cp437);

// A JSON string of the code page 437 text: quoted, '"' and '\' escaped, and
// '<', '>' and '&' as \u escapes so that the value can stand inside an HTML
// page's script as well.
std::string JsonString(std::string_view cp437);

// A UTF-8 text with '&', '<', '>', '"' and '\'' as character references.
std::string HtmlEscaped(std::string_view utf8);

// The stored "HH:MM" of a call when it is a time of day (00:00 to 23:59).
std::optional<std::string> TimeOfDay(std::string_view stored);

// Whether the day and month are a date of the year in the Gregorian calendar.
bool IsCalendarDate(int year, int month, int day);

// "YYYY-MM-DD", the year in four digits.
std::string IsoDate(int year, int month, int day);

// "YYYY-MM-DD" of an archived call's stamped date (two-digit years 95 to 99
// are 1995 to 1999, 0 to 94 are 2000 to 2094); nothing when the stored day,
// month and year are no date.
std::optional<std::string> IsoDateOf(const caller_lists::CallerRow& row);

}  // namespace web_export
