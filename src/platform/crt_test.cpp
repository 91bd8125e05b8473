// CRT output on screen memory: wrap, scroll, text windows, control
// characters, clearing and the attribute, in the manner of the Crt unit.
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "support/process_state.h"

namespace platform {
namespace {

// Drives the Crt calls and then reads the result back from screen memory, as characters,
// attributes and whole rows, together with the cursor in relative or absolute coordinates. Window,
// cursor and attribute live in one process-wide state, so the fixture resets before and after each
// test; a window left behind would shift the positions of the next one. Tests about scrolling or
// clearing first label the rows, so that a row's letter tells where it came from and untouched
// cells stand out.
class CrtTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }

  // Every row starts with its own letter, so that moved rows are seen.
  static void LabelRows() {
    // Writes straight to memory, so cursor, window and current attribute stay as they were. Row 1
    // gets 'A' and row 25 gets 'Y'.
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // A row is 80 cells of two bytes, character then attribute: column 3 of row 2 lies at
        // offset 160 + 4 = 164.
        uint8_t* cell = ScreenMemory() + (row - 1) * 160 + (column - 1) * 2;
        cell[0] = static_cast<uint8_t>('A' + row - 1);
        cell[1] = 0x07;
      }
    }
  }
  static std::string Row(int row) { return std::string(ScreenRowText(row)); }
};

TEST_F(CrtTest, WritingWrapsAtColumn80) {
  CrtGotoXY(79, 1);
  CrtWrite("ABC");
  EXPECT_EQ(ScreenChar(79, 1), 'A');
  EXPECT_EQ(ScreenChar(80, 1), 'B');
  EXPECT_EQ(ScreenChar(1, 2), 'C');
  EXPECT_EQ(CrtWhereX(), 2);
  EXPECT_EQ(CrtWhereY(), 2);
}

// The wrap happens right after the write to column 80, not before the next character. So 'Z' lands
// on row 25, the screen scrolls at once, and 'Z' is found on row 24 with the cursor at 1,25.
TEST_F(CrtTest, WritingTheLastCellScrollsTheScreen) {
  LabelRows();
  CrtSetTextAttr(0x1F);
  CrtGotoXY(80, 25);
  CrtWriteChar('Z');
  EXPECT_EQ(Row(1), std::string(80, 'B'));
  EXPECT_EQ(Row(24), std::string(79, 'Y') + "Z");
  EXPECT_EQ(ScreenAttr(80, 24), 0x1F);
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(1, 25), 0x1F) << "the new row is blank in the current attribute";
  EXPECT_EQ(CrtWhereX(), 1);
  EXPECT_EQ(CrtWhereY(), 25);
}

// A line feed does not return to column 1, unlike the wrap at the right edge, which also goes to
// the left edge.
TEST_F(CrtTest, LineFeedOnRow25ScrollsAndKeepsTheColumn) {
  LabelRows();
  CrtGotoXY(10, 25);
  CrtSetTextAttr(0x20);
  CrtWriteChar(10);
  EXPECT_EQ(Row(1), std::string(80, 'B'));
  EXPECT_EQ(Row(24), std::string(80, 'Y'));
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(80, 25), 0x20);
  EXPECT_EQ(CrtWhereX(), 10);
  EXPECT_EQ(CrtWhereY(), 25);
}

// Row 24 is still above the window's bottom, so the cursor steps down and no row moves; scrolling
// starts only from row 25.
TEST_F(CrtTest, LineFeedAboveTheBottomOnlyMovesDown) {
  LabelRows();
  CrtGotoXY(10, 24);
  CrtWriteChar(10);
  EXPECT_EQ(Row(1), std::string(80, 'A'));
  EXPECT_EQ(CrtWhereX(), 10);
  EXPECT_EQ(CrtWhereY(), 25);
}

TEST_F(CrtTest, ControlCharactersActAndWriteNothing) {
  const struct {
    const char* text;
    int x, y;
  } cases[] = {
      {"abc\r", 1, 1},    // carriage return
      {"abc\b\b", 2, 1},  // backspace moves left
      {"a\b\b\b", 1, 1},  // and stops at column 1
      {"abc\a", 4, 1},    // the bell moves nothing
      {"ab\r\n", 1, 2},   // line break
      {"ab\n", 3, 2},     // a bare line feed keeps the column
  };
  for (const auto& c : cases) {
    // Each case counts from 1,1, so the cursor of the previous text must not carry over.
    ResetScreenForTesting();
    CrtWrite(c.text);
    EXPECT_EQ(CrtWhereX(), c.x) << c.text;
    EXPECT_EQ(CrtWhereY(), c.y) << c.text;
  }
  ResetScreenForTesting();
  // After "abc" the cursor is at column 4; backspace takes it to 3, where 'X' replaces the 'c'.
  CrtWrite("abc\b\aX");
  EXPECT_EQ(Row(1).substr(0, 4), "abX ") << "backspace does not erase; bell writes nothing";
}

// The carriage return goes to the window's left edge, not to column 5 where the text began.
TEST_F(CrtTest, WriteLineEndsWithCarriageReturnAndLineFeed) {
  CrtGotoXY(5, 3);
  CrtWriteLine("hi");
  EXPECT_EQ(CrtWhereX(), 1);
  EXPECT_EQ(CrtWhereY(), 4);
  EXPECT_EQ(ScreenChar(5, 3), 'h');
}

// A position with one bad coordinate is dropped as a whole: 81,1 must not move the row to 1
// either.
TEST_F(CrtTest, PositionsOutsideTheScreenAreIgnored) {
  CrtGotoXY(5, 6);
  const struct {
    int x, y;
  } outside[] = {{0, 1}, {1, 0}, {81, 1}, {1, 26}, {81, 26}, {-1, 3}, {255, 255}};
  for (const auto& c : outside) {
    CrtGotoXY(c.x, c.y);
    EXPECT_EQ(CrtWhereX(), 5) << c.x << "," << c.y;
    EXPECT_EQ(CrtWhereY(), 6) << c.x << "," << c.y;
  }
  // The limits are inclusive, so the far corner is accepted.
  CrtGotoXY(80, 25);
  EXPECT_EQ(CrtWhereX(), 80);
  EXPECT_EQ(CrtWhereY(), 25);
}

// Setting a window homes the cursor, since the old position 30,20 would lie outside it. Relative
// 3,2 then means column 10 + 3 - 1 = 12 and row 5 + 2 - 1 = 6.
TEST_F(CrtTest, WindowMovesTheCursorAndMakesItRelative) {
  CrtGotoXY(30, 20);
  CrtWindow(10, 5, 19, 8);
  EXPECT_EQ(CrtWhereX(), 1);
  EXPECT_EQ(CrtWhereY(), 1);
  EXPECT_EQ(CrtCursorColumn(), 10);
  EXPECT_EQ(CrtCursorRow(), 5);
  CrtGotoXY(3, 2);
  EXPECT_EQ(CrtCursorColumn(), 12);
  EXPECT_EQ(CrtCursorRow(), 6);
  // Outside the window (10 wide, 4 high): ignored.
  const struct { int x, y; } outside[] = {{11, 1}, {1, 5}, {0, 1}, {1, 0}};
  for (const auto& c : outside) {
    CrtGotoXY(c.x, c.y);
    EXPECT_EQ(CrtWhereX(), 3) << c.x << "," << c.y;
    EXPECT_EQ(CrtWhereY(), 2) << c.x << "," << c.y;
  }
}

TEST_F(CrtTest, InvalidWindowsAreIgnored) {
  CrtWindow(5, 5, 20, 10);
  const struct {
    int x1, y1, x2, y2;
  } invalid[] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                 {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9}};
  for (const auto& w : invalid) {
    CrtWindow(w.x1, w.y1, w.x2, w.y2);
    // 16,6 is the far corner of the 16 by 6 window. A smaller window would ignore the move, and
    // one with another origin would give other absolute coordinates than 20,10.
    CrtGotoXY(16, 6);
    EXPECT_EQ(CrtCursorColumn(), 20) << "the window stays 5,5-20,10";
    EXPECT_EQ(CrtCursorRow(), 10);
    // Leaves the corner again, so that the next pass cannot succeed on a stale cursor position.
    CrtGotoXY(1, 1);
  }
}

TEST_F(CrtTest, WrapAndScrollStayInsideTheWindow) {
  LabelRows();
  CrtWindow(11, 3, 20, 5);  // 10 columns, 3 rows
  CrtSetTextAttr(0x30);
  // The twentieth character fills column 20 of row 4 and wraps at once, so the cursor already
  // waits at the start of row 5, the window's third row.
  CrtWrite("0123456789abcdefghij");  // fills rows 3 and 4 of the window
  EXPECT_EQ(CrtWhereX(), 1);
  EXPECT_EQ(CrtWhereY(), 3);
  // 'T' fills row 5 and its wrap scrolls the window: "0123456789" is lost, the two later lines
  // move up, and "uv" goes on the new blank row. The letters in columns 1 to 10 and 21 to 80 show
  // that nothing beside the window moved.
  CrtWrite("KLMNOPQRSTuv");  // row 5 full, wraps, scrolls the window
  EXPECT_EQ(Row(2), std::string(80, 'B'));
  EXPECT_EQ(Row(3), std::string(10, 'C') + "abcdefghij" + std::string(60, 'C'));
  EXPECT_EQ(Row(4), std::string(10, 'D') + "KLMNOPQRST" + std::string(60, 'D'));
  EXPECT_EQ(Row(5), std::string(10, 'E') + "uv        " + std::string(60, 'E'));
  EXPECT_EQ(Row(6), std::string(80, 'F'));
  EXPECT_EQ(ScreenAttr(20, 5), 0x30) << "the window's new row is in the current attribute";
  EXPECT_EQ(ScreenAttr(21, 5), 0x07);
  EXPECT_EQ(CrtWhereX(), 3);
  EXPECT_EQ(CrtWhereY(), 3);
  // A line feed on the window's last row scrolls the window only.
  CrtWriteChar(10);
  EXPECT_EQ(Row(3), std::string(10, 'C') + "KLMNOPQRST" + std::string(60, 'C'));
  EXPECT_EQ(Row(5), std::string(10, 'E') + std::string(10, ' ') + std::string(60, 'E'));
  EXPECT_EQ(Row(1), std::string(80, 'A'));
  EXPECT_EQ(Row(25), std::string(80, 'Y'));
}

// Relative 5,2 is absolute 25,3. Carriage return stops at column 21, and a backspace there stays
// put instead of leaving the window for column 20.
TEST_F(CrtTest, CarriageReturnAndBackspaceUseTheWindowEdge) {
  CrtWindow(21, 2, 40, 4);
  CrtGotoXY(5, 2);
  CrtWriteChar(13);
  EXPECT_EQ(CrtCursorColumn(), 21);
  CrtWriteChar(8);
  EXPECT_EQ(CrtCursorColumn(), 21);
}

TEST_F(CrtTest, ClearToEndOfLineStopsAtTheWindowEdge) {
  LabelRows();
  CrtSetTextAttr(0x4E);
  CrtGotoXY(70, 7);
  // The cursor's own cell is cleared too: columns 70 to 80 make 11 blanks.
  CrtClearToEol();
  EXPECT_EQ(Row(7), std::string(69, 'G') + std::string(11, ' '));
  EXPECT_EQ(ScreenAttr(69, 7), 0x07);
  EXPECT_EQ(ScreenAttr(70, 7), 0x4E);
  EXPECT_EQ(ScreenAttr(80, 7), 0x4E);
  EXPECT_EQ(CrtWhereX(), 70) << "the cursor stays";
  CrtWindow(11, 3, 20, 5);
  // Relative column 4 is absolute 14, so columns 14 to 20, 7 cells, are cleared on row 4.
  CrtGotoXY(4, 2);
  CrtClearToEol();
  EXPECT_EQ(Row(4), std::string(13, 'D') + std::string(7, ' ') + std::string(60, 'D'));
}

TEST_F(CrtTest, ClearScreenClearsTheWindowInTheAttributeAndHomes) {
  LabelRows();
  CrtWindow(11, 3, 20, 5);
  // Only the background bits change, turning the starting 0x07 into 0x17, the attribute the
  // cleared cells must carry.
  CrtTextBackground(1);
  CrtGotoXY(5, 3);
  CrtClearScreen();
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(Row(row), std::string(10, static_cast<char>('A' + row - 1)) + std::string(10, ' ') +
                            std::string(60, static_cast<char>('A' + row - 1)));
    EXPECT_EQ(ScreenAttr(11, row), 0x17);
    EXPECT_EQ(ScreenAttr(21, row), 0x07);
  }
  EXPECT_EQ(Row(2), std::string(80, 'B'));
  EXPECT_EQ(Row(6), std::string(80, 'F'));
  EXPECT_EQ(CrtCursorColumn(), 11);
  EXPECT_EQ(CrtCursorRow(), 3);
  // Widening the window keeps the current attribute, so the full clear still uses 0x17.
  CrtWindow(1, 1, 80, 25);
  CrtClearScreen();
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(80, 25), 0x17);
}

// The text colour replaces blink and foreground but keeps the background: 0x9E with colour 2 gives
// 0x10 | 0x02 = 0x12, blink gone. The background call takes three bits and keeps the rest: 0x4E
// with 9 gives 0x0E | 0x10 = 0x1E.
TEST_F(CrtTest, TextColourAndBackgroundSetTheirBits) {
  const struct {
    uint8_t start;
    bool background;
    uint8_t colour;
    uint8_t result;
  } cases[] = {
      {0x07, false, 15, 0x0F}, {0x17, false, 14, 0x1E},   {0x17, false, 0x8E, 0x9E},
      {0x9E, false, 2, 0x12},  {0x07, false, 0xFF, 0x8F}, {0x07, true, 1, 0x17},
      {0x9E, true, 4, 0xCE},   {0x4E, true, 9, 0x1E},     {0x8F, true, 0, 0x8F},
  };
  for (const auto& c : cases) {
    CrtSetTextAttr(c.start);
    if (c.background) {
      CrtTextBackground(c.colour);
    } else {
      CrtTextColor(c.colour);
    }
    EXPECT_EQ(CrtTextAttr(), c.result)
        << int{c.start} << (c.background ? " bg " : " fg ") << int{c.colour};
  }
  // A written cell takes the whole attribute, blink bit included.
  CrtSetTextAttr(0x9E);
  CrtWriteChar('x');
  EXPECT_EQ(ScreenAttr(1, 1), 0x9E);
}

TEST_F(CrtTest, CursorVisibility) {
  EXPECT_TRUE(CrtCursorVisible());
  CrtSetCursorVisible(false);
  EXPECT_FALSE(CrtCursorVisible());
}

}  // namespace
}  // namespace platform
