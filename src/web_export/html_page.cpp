// The HTML page of a list.
#include "web_export/html_page.h"

#include "door_core/banner.h"
#include "session/utility.h"
#include "text/character_class.h"
#include "web_export/export_text.h"

namespace web_export {
namespace {

// The PC colours the door writes in, as CSS: the screen's black, the banner's
// blue, the class colours and the dark grey of the prompt.
constexpr std::string_view kStyle =
    "body{margin:0;padding:1em;background:#000;color:#aaa;"
    "font:16px/1.3 \"DejaVu Sans Mono\",\"Liberation Mono\",monospace}"
    ".banner{background:#00a;white-space:pre;text-align:center}"
    "h1{display:table;margin:1em auto;font-size:1em;font-weight:normal;"
    "border-bottom:2px solid #5ff}"
    "table{border-collapse:collapse;margin:0 auto}"
    "th{text-align:left;font-weight:normal;border-bottom:2px solid #5ff;padding:0 1ch}"
    "td{padding:0 1ch;white-space:pre;vertical-align:top}"
    "th.n,td.n{text-align:right}"
    "footer{margin-top:1em;text-align:center;color:#555}"
    ".c7{color:#aaa}.c9{color:#55f}.c11{color:#5ff}.c15{color:#fff}";

// HtmlPageEnd passes this through ClassColouredHtml like other text, so it stays plain text with
// no markup here.
const std::string_view kNoRows = "No calls.";

// Takes raw code page 437 text, because ClassColouredHtml does the conversion and the escaping.
// Text that was escaped beforehand would come out escaped twice. An empty text gives an empty
// cell, which still holds its column.
std::string Cell(std::string_view cp437, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + ClassColouredHtml(cp437) + "</td>";
}

// Digits are coloured like other text, so 2400 becomes one span of class c11 in a right-aligned
// cell.
std::string Number(int64_t value) { return Cell(std::to_string(value), true); }

// The cells are finished markup and go in unescaped, so callers must build them from Cell, Number
// or ClassColouredHtml.
std::string Row(const std::string& cells) { return "<tr>" + cells + "</tr>\n"; }

// Hour and minute are padded to two digits, so 9:05 on 3 January 2027 reads "2027-01-03 09:05".
std::string MadeAt(const platform::DateTime& made) {
  return IsoDate(made.year, made.month, made.day) + " " + session::TwoDigits(made.hour) + ":" +
         session::TwoDigits(made.minute);
}

}  // namespace

// The order must match the cells HtmlOfTodayRow writes. The texts matter too, since HtmlPageStart
// right-aligns a column by comparing its heading.
const std::vector<std::string_view> kTodayHeadings = {"Name",   "Line",  "Baud",    "LogOn",
                                                      "LogOff", "Times", "Location"};
// Must match HtmlOfArchivedRow, which has a date in fourth place and no count of calls.
const std::vector<std::string_view> kArchiveHeadings = {"Name",  "Line",   "Baud",    "Date",
                                                        "LogOn", "LogOff", "Location"};
// HtmlOfWhoRow lets one cell span the four columns after Line on an empty line, so a change in the
// number of headings needs a change of that colspan.
const std::vector<std::string_view> kWhoHeadings = {"Line", "Username", "Location", "Baud",
                                                    "Activity"};

// Splits the raw bytes first and only then converts and escapes each run. The other way round, the
// letters of a character reference or the bytes of a UTF-8 sequence would be classed as if they
// were the caller's text.
std::string ClassColouredHtml(std::string_view cp437) {
  std::string html;
  for (const text::ClassColourRun& run : text::SplitByClassColour(cp437)) {
    // The class name is "c" plus the colour number. kStyle has rules for c7, c9, c11 and c15, so a
    // run of another colour would need a rule added there.
    html += "<span class=\"c" + std::to_string(run.colour) + "\">" + HtmlEscaped(Utf8Of(run.text)) +
            "</span>";
  }
  return html;
}

// The title goes in twice: without spans in the title element, which can hold only text, and
// coloured in the heading. The page is left inside an open table body, so rows must follow
// directly and HtmlPageEnd must close it.
std::string HtmlPageStart(std::string_view title, const std::vector<std::string_view>& headings) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      HtmlEscaped(Utf8Of(title)) +
      "</title>\n"
      "<style>" +
      std::string(kStyle) +
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<div class=\"banner\">" +
      ClassColouredHtml(door::BannerText()) +
      "</div>\n"
      "<h1>" +
      ClassColouredHtml(title) +
      "</h1>\n"
      "<table>\n"
      "<thead><tr>";
  for (std::string_view heading : headings) {
    // These three names are the columns whose cells are right-aligned. A heading renamed in a list
    // but not here would stand on the left above numbers on the right.
    const bool number = heading == "Line" || heading == "Baud" || heading == "Times";
    page +=
        std::string(number ? "<th class=\"n\">" : "<th>") + ClassColouredHtml(heading) + "</th>";
  }
  page += "</tr></thead>\n<tbody>\n";
  return page;
}

// The row count only decides whether the filler row is written, and the column count is only its
// width, so columns should be the number of headings given to HtmlPageStart.
std::string HtmlPageEnd(size_t rows, size_t columns, const platform::DateTime& made) {
  std::string end;
  if (rows == 0) {
    end += Row("<td colspan=\"" + std::to_string(columns) + "\">" + ClassColouredHtml(kNoRows) +
               "</td>");
  }
  end +=
      "</tbody>\n"
      "</table>\n"
      "<footer>Made " +
      MadeAt(made) +
      " by MORV</footer>\n"
      "</body>\n"
      "</html>\n";
  return end;
}

std::string HtmlOfTodayRow(const caller_lists::CallerRow& row) {
  return Row(Cell(row.shownName) + Number(row.line) + Number(row.baud) + Cell(row.logOnTime) +
             Cell(row.logOffTime) + Number(row.timesCalled) + Cell(row.location));
}

// A stored date that is none, such as month 13, leaves an empty cell, so that the times and the
// location stay under their headings.
std::string HtmlOfArchivedRow(const caller_lists::CallerRow& row) {
  return Row(Cell(row.shownName) + Number(row.line) + Number(row.baud) +
             Cell(IsoDateOf(row).value_or("")) + Cell(row.logOnTime) + Cell(row.logOffTime) +
             Cell(row.location));
}

std::string HtmlOfWhoRow(const who_online::WhoRow& row) {
  // An empty line has no name, location or rate, so its activity text fills the other four
  // columns, without a look at activityShown.
  if (!row.online) {
    return Row(Number(row.line) + "<td colspan=\"4\">" + ClassColouredHtml(row.activityText) +
               "</td>");
  }
  // The rate is a text and can be a word such as "LOCAL", yet it is right-aligned to fit the Baud
  // heading.
  return Row(Number(row.line) + Cell(row.name) + Cell(row.location) + Cell(row.rateText, true) +
             Cell(row.activityShown ? row.activityText : ""));
}

}  // namespace web_export
