// Tests of the session output: the ANSI sequences carried out on the local
// screen and passed to the caller, the line breaks under the status line,
// the cursor moves and the colour sequences.
#include "session/session_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "session/session_output_test_fixture.h"

namespace session_io_test {
namespace {

using session::Output;

// Holds the tests that are not driven by a table; the tables below need fixtures of their own,
// because TEST_P takes its case from WithParamInterface.
class OutputTest : public SessionIoTest {};

// One sequence with its starting position and its effect on both sides. The tracked and the local
// cursor have separate expectations because they can part: ESC [7H from column 30, row 12 tracks
// column 7, row 0, while the local cursor stays at 30, 12.
struct AnsiCase {
  const char* name;
  int column, row;  // tracked and local cursor before
  std::string text;
  int wantColumn, wantRow;            // tracked cursor after
  int wantLocalColumn, wantLocalRow;  // the local screen's cursor after
  std::string wantSent;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnsiCase; without it a failing case would be printed as raw bytes.
void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }

class AnsiSequenceTest : public SessionIoTest, public ::testing::WithParamInterface<AnsiCase> {};

// SessionGotoXY puts both cursors at the start position, SessionWrite then runs the text, and all
// three results are compared: tracked cursor, local cursor and sent bytes.
TEST_P(AnsiSequenceTest, ActsOnBothSides) {
  const AnsiCase& c = GetParam();
  StartSession();
  session::SessionGotoXY(static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row));
  // Taken after the positioning, whose own ESC [row;columnH would otherwise count as output of the
  // case.
  size_t mark = Captured().size();
  session::SessionWrite(c.text);
  EXPECT_EQ(Output().cursorColumn, c.wantColumn);
  EXPECT_EQ(Output().cursorRow, c.wantRow);
  EXPECT_EQ(platform::CrtWhereX(), c.wantLocalColumn);
  EXPECT_EQ(platform::CrtWhereY(), c.wantLocalRow);
  EXPECT_EQ(CapturedSince(mark), c.wantSent);
}

// Relative moves are carried out whole or not at all, never cut short at the edge: 3 down from row
// 22 would give 25, so nothing moves and nothing is sent, and 10 left from column 10 fails because
// 10 > 10 is false. Counts keep their low 8 bits, so 258 moves 2 rows up from 9 to 7, yet the
// caller gets the digits as written. In the unfinished case neither "c" nor "d" is a final letter,
// so the search finds none and "cd" is lost with the sequence.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiSequenceTest,
    ::testing::ValuesIn(std::vector<AnsiCase>{
        {"up beyond the top", 10, 3, Esc("[5A"), 10, 3, 10, 3, ""},
        {"up", 10, 9, Esc("[5A"), 10, 4, 10, 4, Esc("[5A")},
        {"up without number", 10, 9, Esc("[A"), 10, 8, 10, 8, Esc("[A")},
        {"up zero counts one", 10, 9, Esc("[0A"), 10, 8, 10, 8, Esc("[0A")},
        {"up low 8 bits", 10, 9, Esc("[258A"), 10, 7, 10, 7, Esc("[258A")},
        {"down below row 24", 10, 22, Esc("[3B"), 10, 22, 10, 22, ""},
        {"down", 10, 20, Esc("[3B"), 10, 23, 10, 23, Esc("[3B")},
        {"right beyond 80", 75, 5, Esc("[10C"), 75, 5, 75, 5, ""},
        {"right to 80", 70, 5, Esc("[10C"), 80, 5, 80, 5, Esc("[10C")},
        {"left beyond column 1", 10, 5, Esc("[10D"), 10, 5, 10, 5, ""},
        {"left", 10, 5, Esc("[9D"), 1, 5, 1, 5, Esc("[9D")},
        {"home", 30, 12, Esc("[H"), 1, 1, 1, 1, Esc("[H")},
        {"home by f", 30, 12, Esc("[f"), 1, 1, 1, 1, Esc("[H")},
        {"position", 30, 12, Esc("[5;12H"), 12, 5, 12, 5, Esc("[5;12H")},
        {"position by f sent as it came", 30, 12, Esc("[5;12f"), 12, 5, 12, 5, Esc("[5;12f")},
        {"second character not looked at", 30, 12, Esc("(5;12H"), 12, 5, 12, 5, Esc("[5;12H")},
        {"row 25 becomes 24", 30, 12, Esc("[25;3H"), 3, 24, 3, 24, Esc("[25;3H")},
        {"single number is the column", 30, 12, Esc("[7H"), 7, 0, 30, 12, Esc("[7H")},
        {"outside the screen", 30, 12, Esc("[30;90H"), 90, 30, 30, 12, Esc("[30;90H")},
        {"erase line drops parameters", 30, 12, Esc("[1K"), 30, 12, 30, 12, Esc("[K")},
        {"erase display without 2", 30, 12, Esc("[J"), 30, 12, 30, 12, ""},
        {"erase display 0", 30, 12, Esc("[0J"), 30, 12, 30, 12, ""},
        {"erase display 2", 30, 12, Esc("[2J"), 1, 1, 1, 1, Esc("[2J") + Esc("[1;1H")},
        {"save", 30, 12, Esc("[s"), 30, 12, 30, 12, Esc("[s")},
        {"restore without save", 30, 12, Esc("[u"), 30, 12, 30, 12, ""},
        {"save, move, restore", 30, 12, Esc("[1s") + Esc("[2;2H") + Esc("[u"), 30, 12, 30, 12,
         Esc("[s") + Esc("[2;2H") + Esc("[u")},
        {"h swallowed", 30, 12, Esc("[?7h"), 30, 12, 30, 12, ""},
        {"p swallowed", 30, 12, Esc("[0;68;13p"), 30, 12, 30, 12, ""},
        {"two characters swallowed", 30, 12, Esc("H") + Esc("m") + Esc("J"), 30, 12, 30, 12, ""},
        {"rendition sent as it came", 30, 12, Esc("[1;5;33;44m"), 30, 12, 30, 12,
         Esc("[1;5;33;44m")},
        {"empty rendition still sent", 30, 12, Esc("[m"), 30, 12, 30, 12, Esc("[m")},
        {"unfinished sequence drops the rest", 30, 12, "ab" + Esc("[12;3") + "cd", 32, 12, 32, 12,
         "ab"},
        {"text around a sequence", 1, 3, "ab" + Esc("[C") + "c", 5, 3, 5, 3,
         "ab" + Esc("[C") + "c"},
    }),
    CaseName<AnsiCase>);

// ESC [2J clears the rows one by one and stops at 24, so row 25 must come through without a full
// screen clear. The last check makes sure that the comparison was not between two blank rows.
TEST_F(OutputTest, EraseDisplayClearsRowsOneTo24AndKeepsTheStatusLine) {
  StartSession();
  for (int row = 1; row <= 24; ++row) {
    session::SessionGotoXY(1, static_cast<uint8_t>(row));
    session::SessionWrite("text of row " + std::to_string(row));
  }
  std::string statusLine = Row(25);
  session::SessionWrite("x" + Esc("[2J"));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowTrimmed(row), "") << "row " << row;
  EXPECT_EQ(Row(25), statusLine);
  EXPECT_NE(RowTrimmed(25), "");
}

// Eight letters from column 1 leave the cursor at column 9, and 4 to the left gives column 5, so
// the erase takes "efgh" and leaves "abcd".
TEST_F(OutputTest, EraseLineClearsFromTheCursorLocally) {
  StartSession();
  session::SessionGotoXY(1, 7);
  session::SessionWrite("abcdefgh");
  session::SessionWrite(Esc("[4D") + Esc("[K"));
  EXPECT_EQ(RowTrimmed(7), "abcd");
  session::SessionClearToEol();  // at column 5 still
  EXPECT_EQ(RowTrimmed(7), "abcd");
}

// The expected attribute has the foreground in bits 0 to 3, the background in bits 4 to 6 and
// blinking in bit 7: foreground 7 on background 1 with blinking is 0x80 | 0x17.
struct RenditionCase {
  const char* name;
  uint8_t foreground, background, blink;  // state before
  std::string text;
  uint8_t wantAttr;  // local attribute of the next character written
};
void PrintTo(const RenditionCase& c, std::ostream* os) { *os << c.name; }

class RenditionTest : public SessionIoTest, public ::testing::WithParamInterface<RenditionCase> {};

// The colours can't be read from the sequence alone, so a "Z" is written after it and the
// attribute of its screen cell is checked.
TEST_P(RenditionTest, ChangesTheLocalColours) {
  const RenditionCase& c = GetParam();
  StartSession();
  Output().currentForeground = c.foreground;
  Output().currentBackground = c.background;
  Output().blinkBit = c.blink;
  // Writing to Output() changes only the tracked colours. The local screen has to be set as well,
  // since an empty ESC [m returns before the colours are applied and the "Z" then shows what was
  // set here.
  platform::CrtTextColor(static_cast<uint8_t>(c.foreground + c.blink));
  platform::CrtTextBackground(c.background);
  session::SessionGotoXY(1, 3);
  session::SessionWrite(c.text + "Z");
  EXPECT_EQ(platform::ScreenChar(1, 3), 'Z');
  EXPECT_EQ(platform::ScreenAttr(1, 3), c.wantAttr);
}

// Numbers apply from left to right to the tracked state. In ESC [31;1;0;32m the foreground goes 4,
// 12, 7, 2, which ends as 0x02. A colour number keeps the brightness already there: 33 maps to PC
// colour 6, which becomes 14 when the old foreground was 9 but stays 6 when it was 1.
INSTANTIATE_TEST_SUITE_P(Table, RenditionTest,
                         ::testing::ValuesIn(std::vector<RenditionCase>{
                             {"bold white", 7, 0, 0, Esc("[1;37m"), 0x0F},
                             {"reset then red", 14, 1, 128, Esc("[0;31m"), 0x04},
                             {"colour keeps brightness", 9, 0, 0, Esc("[33m"), 0x0E},
                             {"colour of a dark one", 1, 0, 0, Esc("[33m"), 0x06},
                             {"bold keeps a bright colour", 12, 0, 0, Esc("[1m"), 0x0C},
                             {"blink and background", 7, 0, 0, Esc("[5;44m"), 0x80 | 0x17},
                             {"unknown numbers ignored", 2, 3, 0, Esc("[7;22;39m"), 0x32},
                             {"empty text changes nothing", 12, 2, 128, Esc("[m"), 0x80 | 0x2C},
                             {"left to right", 7, 0, 0, Esc("[31;1;0;32m"), 0x02},
                         }),
                         CaseName<RenditionCase>);

// The 80th character fills column 80 of row 24, which triggers the scroll in WriteCharacter
// without any line break in the text. Row 25 is blanked before the scroll, so the blank row, not
// the status line, moves up to row 24.
TEST_F(OutputTest, EightyCharactersOnRow24ScrollUnderTheStatusLine) {
  StartSession();
  for (int row = 1; row <= 24; ++row) {
    session::SessionGotoXY(1, static_cast<uint8_t>(row));
    session::SessionWrite("row " + std::to_string(row));
  }
  std::string statusLine = Row(25);
  session::SessionGotoXY(1, 24);
  size_t mark = Captured().size();
  session::SessionWrite(std::string(80, 'x'));

  EXPECT_EQ(RowTrimmed(1), "row 2");
  EXPECT_EQ(Row(23), std::string(80, 'x'));
  EXPECT_EQ(RowTrimmed(24), "");
  EXPECT_EQ(Row(25), statusLine);
  // The redrawn row has background 1 and foreground 15, not the colours of the text around it.
  EXPECT_EQ(platform::ScreenAttr(1, 25), 0x1F);
  EXPECT_EQ(Output().cursorColumn, 1);
  EXPECT_EQ(Output().cursorRow, 24);
  EXPECT_EQ(platform::CrtWhereX(), 1);
  EXPECT_EQ(platform::CrtWhereY(), 24);
  // The scroll and the status line are local matters; the caller gets the 80 characters and
  // nothing else.
  EXPECT_EQ(CapturedSince(mark), std::string(80, 'x'));
}

// Here the scroll comes from LineBreak, which, unlike the wrap after column 80, also sets
// bottomRowReached. The caller gets the plain CR LF, sent before the local break.
TEST_F(OutputTest, LineBreakAtTheBottomScrollsUnderTheStatusLine) {
  StartSession();
  std::string statusLine = Row(25);
  session::SessionGotoXY(1, 24);
  size_t mark = Captured().size();
  session::SessionWriteLine("last");
  EXPECT_EQ(RowTrimmed(23), "last");
  EXPECT_EQ(RowTrimmed(24), "");
  EXPECT_EQ(Row(25), statusLine);
  EXPECT_EQ(Output().cursorRow, 24);
  EXPECT_EQ(Output().cursorColumn, 1);
  EXPECT_TRUE(Output().bottomRowReached);
  EXPECT_EQ(platform::CrtWhereY(), 24);
  EXPECT_EQ(CapturedSince(mark), "last\r\n");
}

TEST_F(OutputTest, LineBreaksMoveDownToRow24) {
  StartSession();
  session::SessionWriteLine("one");
  session::SessionWriteLine("two");
  EXPECT_EQ(RowTrimmed(1), "one");
  EXPECT_EQ(RowTrimmed(2), "two");
  EXPECT_EQ(Output().cursorRow, 3);
  EXPECT_EQ(platform::CrtWhereY(), 3);
  EXPECT_EQ(platform::CrtWhereX(), 1);
  EXPECT_FALSE(Output().bottomRowReached);
  // The two lines with their breaks are 5 + 5 = 10 bytes; comparing only the tail leaves out
  // whatever was captured earlier.
  EXPECT_EQ(CapturedSince(0).substr(CapturedSince(0).size() - 10), "one\r\ntwo\r\n");
}

// Without an active session there is no status line to protect. A line break on row 24 moves the
// tracked row to 25, and further breaks keep it there while the local screen scrolls.
TEST_F(OutputTest, BeforeTheSessionRow25IsAnOrdinaryRow) {
  session::SessionGotoXY(1, 24);
  session::SessionWriteLine("a");
  EXPECT_EQ(Output().cursorRow, 25);
  session::SessionWriteLine("b");
  EXPECT_EQ(Output().cursorRow, 25);
  EXPECT_EQ(RowTrimmed(24), "b");  // the screen scrolled on row 25

  // A wrap at column 80 differs from a line break here: WriteCharacter raises the row only below
  // 24 and scrolls only in a session, so the tracked row stays 24.
  session::SessionGotoXY(1, 24);
  session::SessionWrite(std::string(80, 'y'));
  EXPECT_EQ(Output().cursorRow, 24);
  EXPECT_EQ(Output().cursorColumn, 1);
}

// The local row is held at 24 in both halves; bottomRowReached only decides whether the caller is
// sent the limited row or the row as asked for.
TEST_F(OutputTest, GotoRow25SendsTheRowAsTheBottomRowState) {
  StartSession();
  size_t mark = Captured().size();
  session::SessionGotoXY(1, 25);
  EXPECT_EQ(platform::CrtWhereY(), 24);
  EXPECT_EQ(CapturedSince(mark), Esc("[24;1H"));

  // The move above left the tracked row at 24, so this empty line takes the scrolling branch of
  // LineBreak.
  session::SessionWriteLine();  // on row 24: sets bottomRowReached
  mark = Captured().size();
  session::SessionGotoXY(1, 25);
  EXPECT_EQ(platform::CrtWhereY(), 24);
  EXPECT_EQ(Output().cursorRow, 24);
  EXPECT_EQ(CapturedSince(mark), Esc("[25;1H"));

  // Clearing the screen is what takes the flag back, so row 25 is sent as 24 again.
  session::SessionClearScreen();
  EXPECT_FALSE(Output().bottomRowReached);
  mark = Captured().size();
  session::SessionGotoXY(1, 25);
  EXPECT_EQ(CapturedSince(mark), Esc("[24;1H"));
}

TEST_F(OutputTest, GotoBeforeTheSessionReachesRow25) {
  session::SessionGotoXY(12, 25);
  EXPECT_EQ(platform::CrtWhereX(), 12);
  EXPECT_EQ(platform::CrtWhereY(), 25);
  EXPECT_EQ(Captured(), Esc("[25;12H"));
}

// The delay is 20000 ms and the drop comes after about 300 ms, so an end within 250 ms of the drop
// shows that the wait was broken off rather than run out.
TEST_F(OutputTest, CarrierDropDuringADelayEndsTheSessionWithin250Ms) {
  session::Info().logFile = dir_.File("BBS.LOG");
  OpenRemoteModemLine();
  StartSession(2400, 30);
  std::atomic<int64_t> droppedAt{0};
  std::thread drop = DropCarrierAfter(300, &droppedAt);
  EXPECT_EQ(EndCodeOf([] { session::SessionDelay(20000); }), 0);
  // Read before the join, so that waiting for the thread does not count as reaction time.
  int64_t endedAt = platform::MonotonicMs();
  drop.join();
  EXPECT_LT(endedAt - droppedAt, 250);
  std::string log;
  ASSERT_EQ(platform::DosReadWholeFile(session::Info().logFile, &log), 0);
  EXPECT_NE(log.find(" DOOR Carrier lost\r\n"), std::string::npos);
}

// The same end as with a lost carrier, but caused by closing the caller's end of the line.
TEST_F(OutputTest, PeerClosingDuringADelayEndsTheSessionAtOnce) {
  session::Info().logFile = dir_.File("BBS.LOG");
  // The test's clock is taken away, so the start time is set anew from the clock now in use, as
  // seconds since midnight: 14:30:05 gives 52205.
  platform::SetClockForTesting(nullptr);
  platform::DateTime now = platform::Now();
  session::Info().startSeconds = now.hour * 3600 + now.minute * 60 + now.second;
  OpenRemoteLine();
  StartSession(2400, 30);
  // The thread takes over the descriptor. With peer_ at -1 the fixture no longer holds a number
  // that close() has freed and the system may hand out again.
  int caller = peer_;
  peer_ = -1;
  std::atomic<int64_t> closedAt{0};
  std::thread hangUp([caller, &closedAt] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Stored before the close, so the measured time includes the close itself. The variable is
    // captured by reference and must outlive the thread, which the join ensures.
    closedAt = platform::MonotonicMs();
    close(caller);
  });
  EXPECT_EQ(EndCodeOf([] { session::SessionDelay(20000); }), 0);
  int64_t endedAt = platform::MonotonicMs();
  hangUp.join();
  EXPECT_LT(endedAt - closedAt, 250);
  std::string log;
  ASSERT_EQ(platform::DosReadWholeFile(session::Info().logFile, &log), 0);
  EXPECT_NE(log.find(" DOOR Carrier lost\r\n"), std::string::npos);
}

// The exact comparison is possible because the time is read from the fixture's clock_, not from a
// running one.
TEST_F(OutputTest, DelayBeforeTheSessionLastsItsTime) {
  int64_t before = clock_.monotonic;
  session::SessionDelay(100);
  EXPECT_EQ(clock_.monotonic - before, 100);
}

// Unlike ESC [2J in a text, this clears row 25 too, so the status line has to be drawn again;
// finding the caller's name there proves it. The cursor is sent home explicitly after the erase.
TEST_F(OutputTest, ClearScreenClearsAllRowsAndRedrawsTheStatusLine) {
  StartSession(2400, 30, "Anna Caller");
  session::SessionGotoXY(5, 5);
  session::SessionWrite("something");
  size_t mark = Captured().size();
  session::SessionClearScreen();
  EXPECT_EQ(CapturedSince(mark), Esc("[2J") + Esc("[1;1H"));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowTrimmed(row), "");
  EXPECT_NE(Row(25).find("Anna Caller"), std::string::npos);
  EXPECT_EQ(platform::CrtWhereX(), 1);
  EXPECT_EQ(platform::CrtWhereY(), 1);
  EXPECT_EQ(Output().cursorColumn, 1);
  EXPECT_EQ(Output().cursorRow, 1);
}

// Colours from 128 up are the colour plus the blink bit: 143 is blinking 15, 130 is blinking 2.
struct ForegroundCase {
  const char* name;
  uint8_t from;  // colour with blink bit, as SessionSetForeground took it last
  uint8_t background;
  uint8_t to;
  std::string wantSent;
};
void PrintTo(const ForegroundCase& c, std::ostream* os) { *os << c.name; }

class ForegroundTest : public SessionIoTest,
                       public ::testing::WithParamInterface<ForegroundCase> {};

// The state before is set directly on both the tracked and the local side, so only the one change
// under test is captured.
TEST_P(ForegroundTest, SendsTheFewestCodes) {
  const ForegroundCase& c = GetParam();
  StartSession();
  Output().currentForeground = c.from & 0x7F;
  Output().blinkBit = c.from & 0x80;
  Output().currentBackground = c.background;
  platform::CrtTextColor(c.from);
  platform::CrtTextBackground(c.background);
  size_t mark = Captured().size();
  session::SessionSetForeground(c.to);
  EXPECT_EQ(CapturedSince(mark), c.wantSent);
  EXPECT_EQ(Output().currentForeground, c.to & 0x7F);
  EXPECT_EQ(Output().blinkBit, c.to & 0x80);
  EXPECT_EQ(platform::CrtTextAttr(), (c.to & 0x80) | (c.background << 4) | (c.to & 0x0F));
}

// A reset is sent only where brightness or blinking must end, and it wipes the caller's
// background, which is then given again. From 15 to 7 on background 1 this makes "0;", "37" and
// ";44". From 143 to 14 the colour stays bright, but the end of blinking forces the same reset:
// "0;", "1;33", ";40". Starting to blink needs no reset, so 7 to 143 sends no background.
INSTANTIATE_TEST_SUITE_P(
    Table, ForegroundTest,
    ::testing::ValuesIn(std::vector<ForegroundCase>{
        {"bright from grey", 7, 0, 15, Esc("[1;37m")},
        {"grey from bright", 15, 0, 7, Esc("[0;37;40m")},
        {"grey from bright on blue", 15, 1, 7, Esc("[0;37;44m")},
        {"blinking bright", 7, 0, 143, Esc("[5;1;37m")},
        {"blinking ends", 143, 0, 14, Esc("[0;1;33;40m")},
        {"blinking ends, dark", 129, 0, 2, Esc("[0;32;40m")},
        {"dark to dark", 2, 0, 4, Esc("[31m")},
        {"dark to bright", 4, 0, 12, Esc("[1;31m")},
        {"bright to bright", 12, 0, 9, Esc("[1;34m")},
        {"same colour", 7, 0, 7, ""},
        {"same blinking colour", 142, 0, 142, ""},
        // A blinking dark colour from a bright one resets the brightness first.
        {"blinking dark from bright", 15, 0, 130, Esc("[0;5;32;40m")},
        {"blinking dark from blinking bright", 143, 0, 130, Esc("[0;5;32;40m")},
    }),
    CaseName<ForegroundCase>);

TEST_F(OutputTest, ForegroundTwiceSendsNothingTheSecondTime) {
  StartSession();
  session::SessionSetForeground(14);
  size_t mark = Captured().size();
  session::SessionSetForeground(14);
  EXPECT_EQ(CapturedSince(mark), "");
}

// The background has no early return for an unchanged colour, unlike the foreground. PC colour 6
// goes out as 43, since the colour table turns 6 into 3.
TEST_F(OutputTest, BackgroundIsSentEveryTime) {
  StartSession();
  size_t mark = Captured().size();
  session::SessionSetBackground(1);
  session::SessionSetBackground(1);
  EXPECT_EQ(CapturedSince(mark), Esc("[44m") + Esc("[44m"));
  EXPECT_EQ(Output().currentBackground, 1);
  EXPECT_EQ(platform::CrtTextAttr() & 0x70, 0x10);

  mark = Captured().size();
  session::SessionSetBackground(6);
  EXPECT_EQ(CapturedSince(mark), Esc("[43m"));
  EXPECT_EQ(platform::CrtTextAttr() & 0x70, 0x60);

  // Only 0 to 7 add a code, so 9 leaves the parameters empty, while the tracked value still
  // becomes 9.
  mark = Captured().size();
  session::SessionSetBackground(9);
  EXPECT_EQ(CapturedSince(mark), Esc("[m"));
  EXPECT_EQ(Output().currentBackground, 9);
}

// WriteCharacter adds a column for every character without looking at it: from 10, the three
// characters of "ab\r" give 13.
TEST_F(OutputTest, ControlCharactersCountAsColumns) {
  StartSession();
  session::SessionGotoXY(10, 4);
  session::SessionWrite("ab\r");
  EXPECT_EQ(Output().cursorColumn, 13);
  EXPECT_EQ(platform::CrtWhereX(), 1);  // the local screen acts on the CR
}

// Both functions ask the local screen, not the tracked state, and this sequence makes the two
// differ.
TEST_F(OutputTest, WhereXYReportTheLocalCursor) {
  StartSession();
  session::SessionGotoXY(10, 4);
  session::SessionWrite(Esc("[7H"));  // tracked column 7, row 0; local stays
  EXPECT_EQ(session::SessionWhereX(), 10);
  EXPECT_EQ(session::SessionWhereY(), 4);
}

// ESC [J without the 2 is neither carried out nor passed on, so it is missing from the expected
// bytes. The step from 14 to 12 stays bright and needs no reset, hence just "1;31". The two raw
// bytes check that values outside ASCII text reach the port unchanged.
TEST_F(OutputTest, RemoteSessionSendsTheCapturedBytesToTheCaller) {
  OpenRemoteLine();
  StartSession();
  size_t mark = Captured().size();
  session::SessionWriteLine("Hello " + Esc("[1;33m") + "caller" + Esc("[J"));
  session::SessionGotoXY(3, 7);
  session::SessionSetForeground(12);
  session::SessionSetBackground(2);
  session::SessionClearToEol();
  session::SessionSendRaw("\xFF\x01");
  std::string want = "Hello " + Esc("[1;33m") + "caller\r\n" + Esc("[7;3H") + Esc("[1;31m") +
                     Esc("[42m") + Esc("[K") + "\xFF\x01";
  EXPECT_EQ(CapturedSince(mark), want);
  std::string received = ReceivedByCaller();
  // Stops the test on a short result; otherwise the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GE(received.size(), want.size());
  EXPECT_EQ(received.substr(received.size() - want.size()), want);
  EXPECT_EQ(received, Captured());
  EXPECT_EQ(RowTrimmed(1), "Hello caller");
}

TEST_F(OutputTest, LocalSessionSendsNothingToThePort) {
  OpenRemoteLine();
  StartSession();
  // Set after the start, so bytes sent until then may be at the port already; the check below
  // therefore looks for the text rather than for an empty result.
  session::Info().localSession = true;
  size_t mark = Captured().size();
  session::SessionWriteLine("only here");
  session::SessionSetForeground(10);
  // SessionSendRaw captures before it looks at the kind of session, so the capture holds what a
  // caller would have been sent.
  EXPECT_EQ(CapturedSince(mark), "only here\r\n" + Esc("[1;32m"));
  std::string received = ReceivedByCaller();
  EXPECT_EQ(received.find("only here"), std::string::npos);
  EXPECT_EQ(RowTrimmed(1), "only here");
}

// The line is open, so it is the inactive session alone that holds the bytes back; capture and
// local screen work all the same.
TEST_F(OutputTest, NothingIsSentBeforeTheSessionIsActive) {
  OpenRemoteLine();
  session::SessionWriteLine("banner");
  EXPECT_EQ(ReceivedByCaller(), "");
  EXPECT_EQ(Captured(), "banner\r\n");
  EXPECT_EQ(RowTrimmed(1), "banner");
}

}  // namespace
}  // namespace session_io_test
