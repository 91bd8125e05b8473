// Direct screen writes, rows, boxes, the class-coloured writer and the small
// text helpers.
#include "textui/direct_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/screen.h"
#include "support/process_state.h"
#include "textui/class_colour_writer.h"

namespace textui {
namespace {

// Cursor, colours, window and screen contents outlive a single test, so the state is reset on both
// sides of each one.
class DirectScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override { test_support::ResetProcessState(); }
};

TEST_F(DirectScreenTest, WriteDirectGoesOnInTheNextRowAndLeavesTheCursor) {
  platform::CrtGotoXY(5, 5);
  // Three characters fit in columns 78 to 80 of row 3, and the other two open row 4. The row texts
  // count from 0, so column 78 is index 77.
  WriteDirect("ABCDE", 78, 3, 14, 1);
  EXPECT_EQ(platform::ScreenRowText(3).substr(77, 3), "ABC");
  EXPECT_EQ(platform::ScreenRowText(4).substr(0, 2), "DE");
  EXPECT_EQ(platform::ScreenAttr(78, 3), 14 + 16);
  EXPECT_EQ(platform::ScreenAttr(2, 4), 14 + 16);
  EXPECT_EQ(platform::CrtWhereX(), 5);
  EXPECT_EQ(platform::CrtWhereY(), 5);
  // Past the end of screen memory nothing is written.
  WriteDirect("XYZ", 79, 25, 7, 0);
  // X and Y take the last two cells of the screen; Z would be the first cell behind it and is
  // dropped.
  EXPECT_EQ(platform::ScreenRowText(25).substr(78, 2), "XY");
}

TEST_F(DirectScreenTest, ClearRowUsesTheCurrentColours) {
  WriteDirect(std::string(80, 'x'), 1, 7, 7, 0);
  // Colours other than the 7 on 0 of ClearRow's direct write: only its second clear, in the
  // current colours, can give the attribute 2 + 48 = 50 checked below.
  platform::CrtTextColor(2);
  platform::CrtTextBackground(3);
  ClearRow(7);
  EXPECT_EQ(std::string(platform::ScreenRowText(7)), std::string(80, ' '));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(platform::ScreenAttr(column, 7), 2 + 16 * 3);
  EXPECT_EQ(platform::CrtWhereX(), 1);
  EXPECT_EQ(platform::CrtWhereY(), 7);
}

TEST_F(DirectScreenTest, DrawBoxBlanksItsInside) {
  // 400 characters fill the five rows 9 to 13, so the test can see both what the box blanks and
  // what it leaves alone.
  WriteDirect(std::string(400, 'x'), 1, 9, 7, 0);
  platform::CrtTextColor(9);
  platform::CrtTextBackground(0);
  DrawBox(26, 9, 57, 14);
  EXPECT_EQ(platform::ScreenRowText(9).substr(25, 32), "\xDA" + std::string(30, '\xC4') + "\xBF");
  for (int row = 10; row <= 13; ++row) {
    EXPECT_EQ(platform::ScreenRowText(row).substr(25, 32), "\xB3" + std::string(30, ' ') + "\xB3");
  }
  EXPECT_EQ(platform::ScreenRowText(14).substr(25, 32), "\xC0" + std::string(30, '\xC4') + "\xD9");
  EXPECT_EQ(platform::ScreenAttr(26, 9), 9);
  // Columns 25 and 58 are the direct neighbours of the box and keep their x.
  EXPECT_EQ(platform::ScreenChar(25, 10), 'x');
  EXPECT_EQ(platform::ScreenChar(58, 10), 'x');
}

TEST_F(DirectScreenTest, ClearScreenPlainClearsTheWholeScreen) {
  // 4000 characters are twice the 80 x 25 cells; the direct write drops the second half.
  WriteDirect(std::string(4000, 'x'), 1, 1, 14, 4);
  // A small window is left behind on purpose: the clear must reach the rows and columns outside it
  // too.
  platform::CrtWindow(10, 10, 20, 20);
  platform::CrtTextColor(14);
  ClearScreenPlain();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(std::string(platform::ScreenRowText(row)), std::string(80, ' ')) << row;
    EXPECT_EQ(platform::ScreenAttr(80, row), 7);
  }
  EXPECT_EQ(platform::CrtTextAttr(), 7);
}

TEST_F(DirectScreenTest, ShowHelpLineOnABarOfTheBackground) {
  WriteDirect(std::string(80, 'x'), 1, 25, 7, 0);
  ShowHelpLine(" Change the Number of Lines ", 0, 7);
  std::string row(platform::ScreenRowText(25));
  // Two blanks in front: column 1, which the text does not touch, and the text's own first
  // character in column 2. Its 28 characters end at column 29.
  EXPECT_EQ(row.substr(0, 29), "  Change the Number of Lines ");
  EXPECT_EQ(row.find_first_not_of(' ', 29), std::string::npos);
  EXPECT_EQ(platform::ScreenAttr(3, 25), 0x70);
  // Behind the text only the background is compared, since the foreground there comes from the
  // current text colour and not from the colour passed in.
  EXPECT_EQ(platform::ScreenAttr(80, 25) >> 4, 7);
}

TEST_F(DirectScreenTest, HidingTheCursorMakesItInvisible) {
  platform::CrtSetCursorVisible(true);
  HideCursor();
  EXPECT_FALSE(platform::CrtCursorVisible());
}

TEST_F(DirectScreenTest, ClassColouredTextKeepsTheBackground) {
  platform::CrtTextBackground(1);
  platform::CrtGotoXY(1, 1);
  WriteClassColoured("Ab1 x");
  const uint8_t expected[] = {7, 15, 11, 15, 15};
  // The 16 is background 1, set before the write; the writer changes the foreground alone.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(platform::ScreenAttr(1 + i, 1), expected[i] + 16) << i;
  EXPECT_EQ(platform::ScreenRowText(1).substr(0, 5), "Ab1 x");
  EXPECT_EQ(platform::CrtWhereX(), 6);
  EXPECT_EQ(platform::CrtWhereY(), 1) << "no line break";
  // An empty text sets no colour.
  platform::CrtTextColor(4);
  WriteClassColoured("");
  // Still the 4 set just above, on the background 1 from the start of the test.
  EXPECT_EQ(platform::CrtTextAttr(), 4 + 16);
}

}  // namespace
}  // namespace textui
