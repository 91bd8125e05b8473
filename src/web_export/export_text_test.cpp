// Tests of the texts for a web page: code page 437 as UTF-8 with control
// bytes as the console's glyphs, JSON quoting, HTML escaping, and the times
// and dates of calls.
#include "web_export/export_text.h"

#include <gtest/gtest.h>

namespace web_export {
namespace {

TEST(ExportTextTest, CodePage437AsUtf8AsTheConsoleShowsIt) {
  struct Case {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"M\x81ller", "M\u00fcller"},                      // ü
      {"\x8E\x99\x9A\xE1", "\u00c4\u00d6\u00dc\u00df"},  // Ä Ö Ü ß
      {"\xC4\xB3\xDA\xBF\xC0\xD9", "─│┌┐└┘"},            // frame characters
      {"\xCD\xBA\xC9\xBB", "═║╔╗"},                      // double frames
      {std::string("\x01\x02\x1B\x7F", 4), "☺☻←⌂"},      // control bytes as glyphs
      {std::string("a\x00z", 3), "a z"},                 // byte 0 shows as a blank
      {"\xFA\xF9\xFE\xFF", "\u00b7\u2219\u25a0\u00a0"},  // · ∙ ■ and the blank of FF
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Of(c.cp437), c.utf8) << c.cp437;
  // No byte comes out as a control character of the output.
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8 = Utf8Of(std::string(1, static_cast<char>(byte)));
    ASSERT_FALSE(utf8.empty());
    EXPECT_GE(static_cast<unsigned char>(utf8[0]), 0x20) << byte;
    EXPECT_NE(utf8, "\x7f") << byte;
  }
}

TEST(ExportTextTest, JsonStringsQuoteAndEscape) {
  struct Case {
    std::string cp437;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"Anna", "\"Anna\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\RA", "\"C:\\\\RA\""},
      {"<script>&", "\"\\u003cscript\\u003e\\u0026\""},
      {"\x1B[2J", "\"←[2J\""},
      {"Gr\x81\xE1"
       "e",
       "\"Grüße\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.cp437), c.json) << c.cp437;
}

TEST(ExportTextTest, HtmlEscapesTheFiveCharacters) {
  EXPECT_EQ(HtmlEscaped("<script>alert(\"x\" & 'y')</script>"),
            "&lt;script&gt;alert(&quot;x&quot; &amp; &#39;y&#39;)&lt;/script&gt;");
  EXPECT_EQ(HtmlEscaped("Müller ─"), "Müller ─");
  EXPECT_EQ(HtmlEscaped("&amp;"), "&amp;amp;");
}

TEST(ExportTextTest, TimesOfDay) {
  struct Case {
    const char* stored;
    const char* time;  // nullptr: none
  } cases[] = {
      {"00:00", "00:00"}, {"23:59", "23:59"}, {"24:00", nullptr},
      {"12:60", nullptr}, {"9:05", nullptr},  {"09-05", nullptr},
      {"ab:cd", nullptr}, {"", nullptr},      {" 9:05", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> time = TimeOfDay(c.stored);
    EXPECT_EQ(time.has_value(), c.time != nullptr) << c.stored;
    if (time && c.time) {
      EXPECT_EQ(*time, c.time);
    }
  }
}

TEST(ExportTextTest, DatesOfArchivedCallsByTheCenturyRule) {
  struct Case {
    uint8_t day, month, year;
    const char* date;  // nullptr: none
  } cases[] = {
      {1, 1, 95, "1995-01-01"}, {31, 12, 99, "1999-12-31"}, {1, 1, 0, "2000-01-01"},
      {29, 2, 0, "2000-02-29"}, {31, 12, 94, "2094-12-31"}, {3, 1, 27, "2027-01-03"},
      {29, 2, 99, nullptr},     {29, 2, 96, "1996-02-29"},  {31, 4, 27, nullptr},
      {0, 1, 27, nullptr},      {1, 0, 27, nullptr},        {1, 13, 27, nullptr},
      {1, 1, 100, nullptr},     {32, 1, 27, nullptr},
  };
  for (const Case& c : cases) {
    caller_lists::CallerRow row;
    row.day = c.day;
    row.month = c.month;
    row.year = c.year;
    std::optional<std::string> date = IsoDateOf(row);
    EXPECT_EQ(date.has_value(), c.date != nullptr)
        << int(c.day) << "." << int(c.month) << "." << int(c.year);
    if (date && c.date) {
      EXPECT_EQ(*date, c.date);
    }
  }
}

}  // namespace
}  // namespace web_export
