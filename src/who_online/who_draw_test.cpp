// The who-is-online page as drawn: the head, users and empty lines in their
// columns, the activity texts of each code, tag marks, the rule and the key
// help, and USERON.BBS read as it stands (a partial record at its end too).
#include "who_online/who_draw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door_core/exclusion_list.h"
#include "platform/byte_fields.h"
#include "who_online/who_test_fixture.h"

namespace who_online {
namespace {

// Puts a USERON.BBS, and where needed a changed configuration, semaphore or exclusion list, in
// place, draws a page with DrawWhoPage and reads the screen back with Row, At, From and Attr. The
// files come before the draw, because drawing is what reads them. Columns and rows count from 1.
// Row r of a page takes two screen rows: r * 2 + 6 for the user and r * 2 + 7 for the activity
// text, so the first line of a page is on 8 and 9 and the seventh on 20 and 21.
const std::string kNoUser = "Frontdoor is waiting for Caller/Mail Session";

class WhoDrawTest : public WhoTest {
 protected:
  void SetUp() override {
    WhoTest::SetUp();
    // DrawWhoPage is given only a first line, so the page state must know the line count
    // beforehand. 25 lines make four pages, the last of them the short one from 22 to 25.
    StartPage(25);
  }
  void TearDown() override {
    // Names added with AddExclusionLine are kept outside the test object, so they are released
    // here and do not go away with it.
    door::ReleaseExclusionList();
    WhoTest::TearDown();
  }
};

TEST_F(WhoDrawTest, TheHeadCentresAndUnderlinesTheTitle) {
  ShowWhoHeader();
  const std::string title = "Who is online at Lantern Point BBS";  // 34 characters: pad 23
  // The pad is half of what the title leaves of an 80 column row: (80 - 34) / 2 = 23.
  EXPECT_EQ(Row(3), std::string(23, ' ') + title + std::string(23, ' '));
  EXPECT_EQ(Trimmed(Row(4)), std::string(23, ' ') + std::string(title.size(), '\xC4'));
  EXPECT_EQ(Trimmed(Row(5)), "");
  // The headings fix the columns used by the rows below: 3 + 4 + 2 + 8 characters and 28 blanks
  // make 45, so Location begins at 46; its 8 letters and 19 more blanks make 72, so Baud begins at
  // 73.
  EXPECT_EQ(Trimmed(Row(6)), "   Line  Username" + std::string(28, ' ') + "Location" +
                                 std::string(19, ' ') + "Baud");
  EXPECT_EQ(At(46, 6, 8), "Location");
  EXPECT_EQ(At(73, 6, 4), "Baud");
  EXPECT_EQ(Attr(4, 6), 7);  // L: a capital, in class colours
  EXPECT_EQ(Attr(5, 6), 15);
  EXPECT_EQ(Trimmed(Row(7)), std::string(79, '\xC4'));
  EXPECT_EQ(session::SessionWhereY(), 9);  // an empty line follows the rule
  const std::string sent = Captured();
  // The pad is sent as an ANSI cursor-forward sequence over 23 columns, which Row cannot tell from
  // written blanks.
  EXPECT_NE(sent.find("\x1b[23C"), std::string::npos);
}

TEST_F(WhoDrawTest, UsersOnLinesTwoAndNineOnPagesOneAndTwo) {
  WriteUserOn({User("Anna Ashford", 2), User("Bert Bell", 9, 2)});
  DrawWhoPage(1);
  for (int line = 1; line <= 7; ++line) {
    const int row = line * 2 + 6;
    // Line numbers begin in column 6 whatever their length, so a two-digit number takes columns 6
    // and 7.
    EXPECT_EQ(At(6, row, 1), std::to_string(line));
    if (line == 2) continue;
    // An empty line has noUserText on its upper row, where a name would begin, and nothing on its
    // lower row.
    EXPECT_EQ(From(11, row), kNoUser) << line;
    EXPECT_EQ(From(1, row + 1), "") << line;
  }
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Anna Ashford");
  EXPECT_EQ(Trimmed(At(46, 10, 27)), "Town of Anna");
  EXPECT_EQ(From(73, 10), "9600");
  EXPECT_EQ(From(13, 11), "\xC0 browsing (in Menu)");

  DrawWhoPage(8);
  EXPECT_EQ(At(6, 8, 1), "8");
  EXPECT_EQ(At(6, 20, 2), "14");
  EXPECT_EQ(From(11, 8), kNoUser);
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Bert Bell");
  EXPECT_EQ(From(13, 11), "\xC0 Reading/Writing Mail");
}

TEST_F(WhoDrawTest, RuleAndKeyHelpBelowAFullAndAShortPage) {
  WriteUserOn({});
  DrawWhoPage(1);
  // The rule follows the last line's two rows: seven lines end on row 21 and put it on 22, four
  // lines end on row 15 and put it on 16.
  EXPECT_EQ(Trimmed(Row(22)), std::string(79, '\xC4'));
  EXPECT_EQ(Trimmed(Row(23)),
            "   <Space> Tag entry   <A> Tag all entry   <8/2> Move cursor   <ESC> Quit");
  EXPECT_EQ(Trimmed(Row(24)),
            "   <W> Write Msg to all tagged entrys  <Page Up/Down> move to least/next page");
  DrawWhoPage(22);  // lines 22..25
  EXPECT_EQ(At(6, 14, 2), "25");
  EXPECT_EQ(Trimmed(Row(16)), std::string(79, '\xC4'));
  EXPECT_EQ(Trimmed(Row(17)).substr(0, 21), "   <Space> Tag entry ");
  // The full page had its rule on this row, so an empty row shows that the shorter page also
  // clears what it does not write over.
  EXPECT_EQ(Trimmed(Row(22)), "");
}

TEST_F(WhoDrawTest, AnExcludedUsersLineIsEmpty) {
  door::AddExclusionLine("Anna Ashford");
  WriteUserOn({User("Anna Ashford", 2), User("", 3)});
  DrawWhoPage(1);
  EXPECT_EQ(From(11, 10), kNoUser);
  EXPECT_EQ(From(11, 12), kNoUser);  // a record with an empty name
  EXPECT_FALSE(Page().slots[1].hasUser);
  EXPECT_FALSE(Page().slots[2].hasUser);
}

TEST_F(WhoDrawTest, ActivityCodesSelectTheirTexts) {
  // The first eight cases must stay in code order, as the loops below use the code as the index.
  // The codes without a text come after them, with ~ for no text.
  struct Case {
    uint8_t code;
    std::string text;
  } cases[] = {
      {0, "browsing (in Menu)"},
      {1, "Up/Download"},
      {2, "Reading/Writing Mail"},
      {3, "Door"},
      {4, "Chatting with Sysop"},
      {5, "Questionaire"},
      {6, "Realtimeconference"},
      {7, "New User Logon"},
      {9, "~"},
      {8, "~"},
      {254, "~"},
  };
  // Each text field made different from the default, so that a code
  // reading the wrong field shows.
  formats::ConfigRecord config = formats::DefaultConfigRecord();
  // In the same order as the cases, so that fields[code] and cases[code] belong together.
  const formats::ConfigText fields[] = {
      formats::ConfigText::kBrowsingText,   formats::ConfigText::kUpDownloadText,
      formats::ConfigText::kMailText,       formats::ConfigText::kDoorText,
      formats::ConfigText::kChatText,       formats::ConfigText::kQuestionnaireText,
      formats::ConfigText::kConferenceText, formats::ConfigText::kNewUserText,
  };
  for (int code = 0; code < 8; ++code) {
    EXPECT_EQ(formats::GetConfigText(config, fields[code]), cases[code].text);
  }
  for (const Case& c : cases) {
    formats::UserOnRecord record;
    formats::SetUserOnActivityCode(record, c.code);
    std::optional<std::string> text = ActivityTextOf(config, record);
    // An empty optional is turned into ~ so that codes with and without a text go through one
    // comparison.
    EXPECT_EQ(text.value_or("~"), c.text) << int(c.code);
  }
  std::vector<ts::UserOnFields> users;
  for (int i = 0; i < 7; ++i)
    users.push_back(User("User" + std::to_string(i), i + 1, cases[i].code));
  WriteUserOn(users);
  DrawWhoPage(1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(From(13, i * 2 + 9), "\xC0 " + cases[i].text) << i;
  WriteUserOn({User("Code Seven", 1, 7), User("Code Nine", 2, 9)});
  DrawWhoPage(1);
  EXPECT_EQ(From(13, 9), "\xC0 New User Logon");
  // No text is selected for code 9, so the slot keeps the marker it was created with, and that is
  // what gets drawn.
  EXPECT_EQ(From(13, 11), "\xC0 ~");
}

TEST_F(WhoDrawTest, CodeTwoHundredFiftyFiveShowsTheRecordsOwnTextAtMostTen) {
  ts::UserOnFields door = User("Anna Ashford", 1, 255);
  door.activityText = "MORV";
  // The file is changed as bytes to get a length the field cannot hold. A record takes 214 bytes,
  // so Bert's begins at 214, with the length of his activity text at offset 103 and its characters
  // from 104.
  ts::Bytes bytes = ts::UserOnBbs({door, User("Bert Bell", 2, 255)});
  const std::string own = "ABCDEFGHIJKL";
  bytes[214 + 103] = 12;  // a length byte above 10
  // Twelve letters are written but at most ten may be read, so K and L, which lie behind the text,
  // must not show. The second condition keeps the writing inside Bert's record.
  for (size_t i = 0; i < own.size() && 214 + 104 + i < 214 * 2; ++i)
    bytes[214 + 104 + i] = static_cast<uint8_t>(own[i]);
  ts::WriteFile(raDir_, "USERON.BBS", bytes);
  DrawWhoPage(1);
  EXPECT_EQ(From(13, 9), "\xC0 MORV");
  EXPECT_EQ(From(13, 11), "\xC0 ABCDEFGHIJ");
}

TEST_F(WhoDrawTest, ActivityTextsOffDrawNoSecondRow) {
  config_.bytes[formats::kActivityTextOnOffset] = 2;  // only 1 is on
  WriteConfig();
  Touch(programDir_ + "A.SEM");
  WriteSemaphores({{"1", programDir_ + "A.SEM", "mailer"}});
  WriteUserOn({User("Anna Ashford", 1, 0)});
  DrawWhoPage(1);
  EXPECT_EQ(Trimmed(At(11, 8, 35)), "Anna Ashford");
  EXPECT_EQ(From(1, 9), "");
  EXPECT_EQ(From(11, 10), kNoUser);  // an empty line still shows noUserText
}

TEST_F(WhoDrawTest, ASemaphoreOnAnEmptyLineGivesWayToNoUserText) {
  Touch(programDir_ + "A.SEM");
  WriteSemaphores({{"ALL", programDir_ + "A.SEM", "Mailer busy"}});
  WriteUserOn({User("Anna Ashford", 1, 0)});
  DrawWhoPage(1);
  EXPECT_EQ(From(13, 9), "\xC0 Mailer busy");
  // ALL takes in the empty lines too, but FillWhoPage gives them noUserText after the semaphores
  // were applied, so that text wins.
  EXPECT_EQ(From(11, 10), kNoUser);
}

TEST_F(WhoDrawTest, LocalTextInPlaceOfRateZero) {
  ts::UserOnFields local = User("Sam Sysop", 1);
  local.baudRate = 0;
  WriteUserOn({local});
  DrawWhoPage(1);
  EXPECT_EQ(From(73, 8), "LOCAL");
  // The same user file is drawn again with only the switch changed; a rate of 0 is then printed as
  // a number.
  config_.bytes[formats::kLocalTextOnOffset] = 0;
  WriteConfig();
  DrawWhoPage(1);
  EXPECT_EQ(From(73, 8), "0");
}

TEST_F(WhoDrawTest, HandleModeShowsAliases) {
  // Only the name shown changes. FillWhoPage still goes by the real name when it looks for empty
  // and excluded names.
  door::State().handleMode = true;
  WriteUserOn({User("Anna Ashford", 1)});
  DrawWhoPage(1);
  EXPECT_EQ(Trimmed(At(11, 8, 35)), "Alias Anna");
}

TEST_F(WhoDrawTest, TagMarksOfTaggedUsers) {
  WriteUserOn({User("Anna Ashford", 1), User("Bert Bell", 3)});
  // Tags go by line number and are set here for lines without a user as well, since a mark needs
  // both the tag and a user on the line.
  Page().tags.fill(true);
  DrawWhoPage(1);
  // The tag mark is in column 2 of the lower row; the same column of the upper row belongs to the
  // cursor.
  EXPECT_EQ(At(2, 9, 1), "\xFE");
  EXPECT_EQ(Attr(2, 9), 14);
  EXPECT_EQ(At(2, 11, 1), " ");  // line 2: nobody there, no mark
  EXPECT_EQ(At(2, 13, 1), "\xFE");
}

TEST_F(WhoDrawTest, APartialRecordAtTheEndIsNotRead) {
  ts::Bytes bytes = ts::UserOnBbs({User("Anna Ashford", 1), User("Bert Bell", 2)});
  bytes.resize(214 + 80);  // the second record half written
  ts::WriteFile(raDir_, "USERON.BBS", bytes);
  // EndCodeOf gives -1 when the call returned normally, so a record cut short counts as the end of
  // the file and not as a failure to read it.
  EXPECT_EQ(EndCodeOf([] { DrawWhoPage(1); }), -1);
  EXPECT_EQ(Trimmed(At(11, 8, 35)), "Anna Ashford");
  EXPECT_EQ(From(11, 10), kNoUser);
}

TEST_F(WhoDrawTest, ALaterRecordForALineReplacesTheEarlierOne) {
  WriteUserOn({User("Anna Ashford", 4, 2), User("Carl Crane", 4, 9)});
  DrawWhoPage(1);
  EXPECT_EQ(Trimmed(At(11, 14, 35)), "Carl Crane");
  // Code 9 selects no text. If only the user were replaced, the text of code 2 from Anna's record
  // would still be in the slot.
  EXPECT_EQ(From(13, 15), "\xC0 ~");  // not the earlier record's activity
}

TEST_F(WhoDrawTest, RecordsOfLinesOffThePageOrAboveTheCoveredLinesAreNotShown) {
  StartPage(9);
  WriteUserOn({User("Anna Ashford", 0), User("Bert Bell", 10), User("Carl Crane", 9)});
  DrawWhoPage(8);
  EXPECT_EQ(Page().lastLine, 9);
  EXPECT_EQ(Trimmed(At(11, 10, 35)), "Carl Crane");
  EXPECT_EQ(From(1, 12), std::string(79, '\xC4'));
}

TEST_F(WhoDrawTest, FailuresOfTheFilesEndTheProgram) {
  EXPECT_EQ(EndCodeOf([] { DrawWhoPage(1); }), 2);  // no USERON.BBS
  // USERON.BBS is read before SEMA.DAT, so it must exist for the second draw to get as far as the
  // semaphores. The exit code is the DOS error of the read, 2 for a file not found.
  WriteUserOn({});
  std::filesystem::remove(programDir_ + "SEMA.DAT");
  EXPECT_EQ(EndCodeOf([] { DrawWhoPage(1); }), 2);
}

}  // namespace
}  // namespace who_online
