// Tests of the HTML page's pieces: class-coloured escaped texts, the rows of
// each list, the empty list, and the page's head and end.
#include "web_export/html_page.h"

#include <gtest/gtest.h>

namespace web_export {
namespace {

// The expected spans show the classes: capitals c7, small letters c15, digits and characters above
// ASCII c11, punctuation c9.
TEST(HtmlPageTest, TextsAreEscapedInSpansOfTheirClassColours) {
  EXPECT_EQ(ClassColouredHtml(""), "");
  // Three characters of three classes make three runs, and neighbours of one class would share a
  // span.
  EXPECT_EQ(ClassColouredHtml("Ab1"),
            "<span class=\"c7\">A</span><span class=\"c15\">b</span><span class=\"c11\">1</span>");
  // All five escaped characters are of one class and stay in one span, which shows that the split
  // comes before the escaping. Letters such as the "lt" of a reference would otherwise get a span
  // of their own.
  EXPECT_EQ(ClassColouredHtml("<\"&'>"), "<span class=\"c9\">&lt;&quot;&amp;&#39;&gt;</span>");
  // Byte 94 is one character in code page 437 but two bytes in UTF-8, and it must stay whole in
  // its span. The blank stays in the run of the letters before it.
  EXPECT_EQ(ClassColouredHtml("K\x94ln \xC4"),
            "<span class=\"c7\">K</span><span class=\"c11\">ö</span>"
            "<span class=\"c15\">ln </span><span class=\"c11\">─</span>");
}

// The name is hostile markup on purpose, so the row shows both the escaping and the split at the
// angle brackets.
TEST(HtmlPageTest, RowsOfEachList) {
  caller_lists::CallerRow call;
  call.shownName = "<script>";
  call.line = 3;
  call.baud = 2400;
  call.logOnTime = "10:00";
  call.logOffTime = "10:15";
  call.timesCalled = 7;
  call.day = 3;
  call.month = 1;
  call.year = 27;
  call.location = "x";
  const std::string name =
      "<td><span class=\"c9\">&lt;</span><span class=\"c15\">script</span>"
      "<span class=\"c9\">&gt;</span></td>";
  // Line and baud stand side by side in both call lists, so the two expectations share this piece.
  const std::string numbers =
      "<td class=\"n\"><span class=\"c11\">3</span></td>"
      "<td class=\"n\"><span class=\"c11\">2400</span></td>";
  // The colon has a class of its own, so each time takes three spans.
  const std::string times =
      "<td><span class=\"c11\">10</span><span class=\"c9\">:</span><span class=\"c11\">00</span>"
      "</td><td><span class=\"c11\">10</span><span class=\"c9\">:</span>"
      "<span class=\"c11\">15</span></td>";
  EXPECT_EQ(HtmlOfTodayRow(call), "<tr>" + name + numbers + times +
                                      "<td class=\"n\"><span class=\"c11\">7</span></td>"
                                      "<td><span class=\"c15\">x</span></td></tr>\n");
  // Day 3, month 1 and year 27 become 2027-01-03, with the hyphens in spans of their own.
  EXPECT_EQ(HtmlOfArchivedRow(call),
            "<tr>" + name + numbers +
                "<td><span class=\"c11\">2027</span><span class=\"c9\">-</span>"
                "<span class=\"c11\">01</span><span class=\"c9\">-</span>"
                "<span class=\"c11\">03</span></td>" +
                times + "<td><span class=\"c15\">x</span></td></tr>\n");
  // Month 13 is no date, and the cell must then be empty but present right after the baud.
  call.month = 13;
  EXPECT_NE(HtmlOfArchivedRow(call).find(numbers + "<td></td>"), std::string::npos);

  // The online flag is not set here, so the default of a new row must mean an empty line.
  who_online::WhoRow empty;
  empty.line = 4;
  empty.activityShown = true;
  empty.activityText = "a";
  EXPECT_EQ(HtmlOfWhoRow(empty),
            "<tr><td class=\"n\"><span class=\"c11\">4</span></td>"
            "<td colspan=\"4\"><span class=\"c15\">a</span></td></tr>\n");
  who_online::WhoRow user = empty;
  user.online = true;
  user.name = "b";
  user.location = "c";
  user.rateText = "LOCAL";
  user.activityShown = false;
  EXPECT_EQ(HtmlOfWhoRow(user),
            "<tr><td class=\"n\"><span class=\"c11\">4</span></td>"
            "<td><span class=\"c15\">b</span></td><td><span class=\"c15\">c</span></td>"
            "<td class=\"n\"><span class=\"c7\">LOCAL</span></td><td></td></tr>\n");
}

TEST(HtmlPageTest, HeadAndEndOfThePage) {
  const std::string start = HtmlPageStart("Today callers at <B&B>", kTodayHeadings);
  // A backward search from position 0 can match only at the very start, so a result of 0 means
  // that the page begins with this text.
  EXPECT_EQ(start.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  EXPECT_NE(start.find("<title>Today callers at &lt;B&amp;B&gt;</title>"), std::string::npos);
  EXPECT_NE(start.find("<style>body{"), std::string::npos);
  // The title stands in two places with different treatment, and this catches an unescaped copy in
  // either.
  EXPECT_EQ(start.find("<B&B>"), std::string::npos);
  // The title holds no such word, so a hit could only come from the page's own frame or style.
  EXPECT_EQ(start.find("script"), std::string::npos);
  // "Line" is one of the right-aligned headings, and its capital is split from the small letters.
  EXPECT_NE(start.find("<th class=\"n\"><span class=\"c7\">L</span><span class=\"c15\">ine</span>"),
            std::string::npos);

  // Month, day, hour and minute have one digit each, so the footer shows that all four are padded.
  platform::DateTime made;
  made.year = 2027;
  made.month = 1;
  made.day = 3;
  made.hour = 9;
  made.minute = 5;
  // No rows and seven columns, as in the list of today's calls, must give the filler row at full
  // width.
  const std::string end = HtmlPageEnd(0, 7, made);
  EXPECT_NE(end.find("<tr><td colspan=\"7\">"), std::string::npos);
  EXPECT_NE(end.find("<footer>Made 2027-01-03 09:05 by MORV</footer>"), std::string::npos);
  // The closing tag and its line feed are 8 characters, so nothing may follow them.
  EXPECT_EQ(end.substr(end.size() - 8), "</html>\n");
  // With two rows written there must be no filler row, and colspan appears nowhere else in the
  // page's end.
  EXPECT_EQ(HtmlPageEnd(2, 7, made).find("colspan"), std::string::npos);
}

}  // namespace
}  // namespace web_export
