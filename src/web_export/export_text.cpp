// Texts, times and dates for the web page.
#include "web_export/export_text.h"

#include "caller_lists/call_dates.h"
#include "platform/cp437.h"
#include "session/utility.h"

namespace web_export {
namespace {

// Stored values become page text here: CP437 bytes turn into UTF-8 and are escaped, and times and
// dates are checked before they are given out. JsonString converts its text itself, while
// HtmlEscaped expects UTF-8, so stored text has to pass through Utf8Of first. IsCalendarDate
// serves both the --since option and the dates of stored calls.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsCalendarDate(int year, int month, int day) {
  const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is tested first, so MonthLength is asked only about 1 to 12.
  return month >= 1 && month <= 12 && day >= 1 && day <= session::MonthLength(month, leapYear);
}

std::string Utf8Of(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

std::string JsonString(std::string_view cp437) {
  const std::string utf8 = Utf8Of(cp437);
  std::string quoted = "\"";
  // The loop goes by bytes; those of a multi-byte UTF-8 character are 0x80 or above, so they match
  // no case and pass unchanged.
  for (char c : utf8) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      // Written this way, a value can't form a tag such as "</script>" when the JSON is placed in
      // a page.
      case '<':
        quoted += "\\u003c";
        break;
      case '>':
        quoted += "\\u003e";
        break;
      case '&':
        quoted += "\\u0026";
        break;
      default:
        // Without the cast, a signed char would make bytes from 0x80 up negative and send them
        // into this branch.
        if (static_cast<unsigned char>(c) < 0x20) {
          // Not reached through the glyph table, kept as a guard.
          static constexpr char kHex[] = "0123456789abcdef";
          quoted += "\\u00";
          quoted += kHex[(c >> 4) & 0xF];
          quoted += kHex[c & 0xF];
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string HtmlEscaped(std::string_view utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  // Each character is replaced once, so the & of a new "&lt;" isn't escaped again.
  for (char c : utf8) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::optional<std::string> TimeOfDay(std::string_view stored) {
  if (stored.size() != 5 || stored[2] != ':') return std::nullopt;
  for (size_t i : {0, 1, 3, 4}) {
    if (!IsDigit(stored[i])) return std::nullopt;
  }
  const int hour = (stored[0] - '0') * 10 + (stored[1] - '0');
  const int minute = (stored[3] - '0') * 10 + (stored[4] - '0');
  // "23:59" passes, "24:00" gives nothing.
  if (hour > 23 || minute > 59) return std::nullopt;
  return std::string(stored);
}

std::string IsoDate(int year, int month, int day) {
  return std::to_string(year) + "-" + session::TwoDigits(month) + "-" + session::TwoDigits(day);
}

std::optional<std::string> IsoDateOf(const caller_lists::CallerRow& row) {
  const int year = caller_lists::FourDigitYear(row.year);
  // Years above 99 aren't two-digit years and give no date; 99 gives 1999 and 27 gives 2027.
  if (row.year > 99 || !IsCalendarDate(year, row.month, row.day)) return std::nullopt;
  return IsoDate(year, row.month, row.day);
}

}  // namespace web_export
