// Tests of the caller rows: the columns of both forms, cuts and fills,
// numbers wider than their fields, the alias under /HANDLE, and the two
// pieces coloured each by itself.
#include "caller_lists/caller_row.h"

#include <gtest/gtest.h>

#include "list_screen/class_coloured_text.h"
#include "list_screen/list_test_fixture.h"
#include "support/last_call_file.h"

namespace caller_lists {
namespace {

// Each field is narrower than its column, so the expected texts show the filling. The year stays
// 0, as neither form prints it.
CallerRow SampleRow() {
  CallerRow row;
  row.shownName = "John Smith";
  row.line = 7;
  row.baud = 2400;
  row.logOnTime = "10:00";
  row.logOffTime = "10:15";
  row.timesCalled = 42;
  row.day = 5;
  row.month = 12;
  row.location = "Somewhere";
  return row;
}

TEST(CallerRowTest, TodayForm) {
  struct Case {
    const char* name;
    CallerRow row;
    std::string first;
  };
  // Each variant is a copy of the sample with only the fields under test changed.
  CallerRow longName = SampleRow();
  longName.shownName = "Maximilian Alexander Longname";  // 29 characters
  CallerRow shortName = SampleRow();
  shortName.shownName = "Bob";
  CallerRow wideBaud = SampleRow();
  // Five digits of baud and three of line leave no filling, the edge where RightAligned returns
  // the digits as they are.
  wideBaud.baud = 14400;
  wideBaud.line = 123;
  CallerRow slow = SampleRow();
  slow.baud = 300;
  CallerRow wideCount = SampleRow();
  wideCount.timesCalled = 12345;
  CallerRow huge = SampleRow();
  huge.baud = 57600;
  huge.line = 255;
  // The sign takes one of the four places, which leaves two blanks of filling.
  huge.timesCalled = -1;
  const Case cases[] = {
      {"sample", SampleRow(), "John Smith           7    2400   10:00   10:15     42   "},
      {"name cut to 18", longName, "Maximilian Alexand   7    2400   10:00   10:15     42   "},
      {"name filled to 18", shortName, "Bob                  7    2400   10:00   10:15     42   "},
      {"fields filled exactly", wideBaud,
       "John Smith         123   14400   10:00   10:15     42   "},
      {"baud 300", slow, "John Smith           7     300   10:00   10:15     42   "},
      {"count wider than its field", wideCount,
       "John Smith           7    2400   10:00   10:15   12345   "},
      {"largest values", huge, "John Smith         255   57600   10:00   10:15     -1   "},
  };
  for (const Case& c : cases) {
    std::string first = TodayRowFirstPiece(c.row);
    // The whole text is compared, so the three blanks before the location are checked as well.
    EXPECT_EQ(first, c.first) << c.name;
  }
  // The location starts in column 57 unless the count is wider than 4.
  EXPECT_EQ(TodayRowFirstPiece(SampleRow()).size(), 56u);
  // 12345 is one digit wider than its field of 4, so the piece grows by exactly one.
  EXPECT_EQ(TodayRowFirstPiece(wideCount).size(), 57u);
}

TEST(CallerRowTest, ArchiveFormInBothDateForms) {
  CallerRow row = SampleRow();
  EXPECT_EQ(ArchiveRowFirstPiece(row, true),
            "John Smith           7    2400 05.12. 10:00   10:15   ");
  EXPECT_EQ(ArchiveRowFirstPiece(row, false),
            "John Smith           7    2400  12-05  10:00   10:15   ");
  EXPECT_EQ(ArchiveRowFirstPiece(row, true).size(), 54u);   // location from 55
  EXPECT_EQ(ArchiveRowFirstPiece(row, false).size(), 55u);  // location from 56
  // A day above 12 and a month of one digit show both the order of the two numbers and the leading
  // zero.
  row.day = 31;
  row.month = 1;
  // The date follows the 30 characters of name, line and baud, hence index 30; it is 8 long day
  // first and 9 month first.
  EXPECT_EQ(ArchiveRowFirstPiece(row, true).substr(30, 8), " 31.01. ");
  EXPECT_EQ(ArchiveRowFirstPiece(row, false).substr(30, 9), "  01-31  ");
}

TEST(CallerRowTest, LocationCutTo22) {
  CallerRow row = SampleRow();
  // 28 characters, of which the last six are cut.
  row.location = "Llanfairpwllgwyngyllgogerych";
  EXPECT_EQ(RowLocationPiece(row), "Llanfairpwllgwyngyllgo");
  // Four characters come back as four, without blanks behind them.
  row.location = "Oslo";
  EXPECT_EQ(RowLocationPiece(row), "Oslo");
}

TEST(CallerRowTest, RowOfACallShowsTheAliasOnlyWhenAsked) {
  test_support::LastCallFields fields;
  fields.userName = "Edda Winterbourne";
  fields.userAlias = "Frost";
  fields.line = 3;
  fields.baudRate = 9600;
  fields.timesCalled = 17;
  fields.location = "Bergen";
  fields.logOnTime = "08:01";
  fields.logOffTime = "08:59";
  // The fields are turned into file bytes and decoded again, so the row is built from a decoded
  // record as it would be from a file. The buffer has a name so that it outlives the decoding.
  test_support::Bytes bytes = test_support::LastCallBbs({fields});
  formats::LastCallRecord call = formats::DecodeLastCall(bytes.data());
  CallerRow byName = RowOfCall(call, false);
  EXPECT_EQ(byName.shownName, "Edda Winterbourne");
  // The same record gives either name, so the flag alone makes the difference.
  EXPECT_EQ(RowOfCall(call, true).shownName, "Frost");
  EXPECT_EQ(byName.line, 3);
  EXPECT_EQ(byName.baud, 9600);
  EXPECT_EQ(byName.timesCalled, 17);
  EXPECT_EQ(byName.location, "Bergen");
  EXPECT_EQ(byName.logOnTime, "08:01");
  EXPECT_EQ(byName.logOffTime, "08:59");
  // The date is given as day, month, year. The name is checked again because an archived row
  // passes through RowOfCall.
  CallerRow archived = RowOfArchived(formats::MakeArchiveRecord(call, {24, 12, 95}), false);
  EXPECT_EQ(archived.day, 24);
  EXPECT_EQ(archived.month, 12);
  EXPECT_EQ(archived.shownName, "Edda Winterbourne");
}

using CallerRowOutputTest = list_screen_test::ListTest;

TEST_F(CallerRowOutputTest, TwoPiecesColouredSeparately) {
  StartSession();
  // The mark is taken after the session has started, so output from the start is left out of the
  // comparison.
  size_t mark = Captured().size();
  // The first piece ends in blanks (white); the location begins with a
  // capital: its sequence is sent again although the text runs on.
  WriteCallerRow("ab ", "abc");
  // This states the rule through ClassColouredText itself; the next expectation spells out the
  // bytes, so a change in the colouring is noticed too. The line end comes once, after the second
  // piece.
  EXPECT_EQ(CapturedSince(mark),
            list_screen::ClassColouredText("ab ") + list_screen::ClassColouredText("abc") + "\r\n");
  EXPECT_EQ(CapturedSince(mark), "\x1b[1;37mab \x1b[1;37mabc\r\n");
}

}  // namespace
}  // namespace caller_lists
