// Tests of WriteClassColoured: every character in its class colour on the
// local screen, and colour sequences towards the caller only where the class
// colour changes.
#include "door_core/class_coloured.h"

#include "door_core/door_test_fixture.h"

namespace door {
namespace {

using ClassColouredTest = SessionOutputTest;

TEST_F(ClassColouredTest, EveryCharacterGetsTheColourOfItsClass) {
  struct Case {
    char ch;
    uint8_t colour;
  };
  // One character from each end of every class of the table.
  const Case cases[] = {
      {'\x01', 11}, {'\x1f', 11}, {' ', 15},    {'!', 9},     {'/', 9},     {'0', 11}, {'9', 11},
      {':', 9},     {'@', 9},     {'A', 7},     {'Z', 7},     {'[', 9},     {'`', 9},  {'a', 15},
      {'z', 15},    {'{', 11},    {'\x80', 11}, {'\xb3', 11}, {'\xff', 11},
  };
  session::SessionClearScreen();
  std::string text;
  for (const Case& c : cases) text += c.ch;
  WriteClassColoured(text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    int column = static_cast<int>(i) + 1;
    EXPECT_EQ(platform::ScreenChar(column, 1), static_cast<uint8_t>(cases[i].ch)) << column;
    EXPECT_EQ(Attr(column, 1), cases[i].colour)
        << "character code " << int(static_cast<uint8_t>(cases[i].ch));
  }
}

TEST_F(ClassColouredTest, ColourIsSentOnlyAtClassBoundaries) {
  session::Output().currentForeground = 14;
  WriteClassColoured("AB cd12,;Z");
  // A and B light grey (from 14: a reset to leave the bright form), the blank
  // and the small letters white, the digits light cyan, the punctuation light
  // blue, Z light grey again.
  EXPECT_EQ(Captured(), Esc("0;37;40m") + "AB" + Esc("1;37m") + " cd" + Esc("1;36m") + "12" +
                            Esc("1;34m") + ",;" + Esc("0;37;40m") + "Z");
  EXPECT_EQ(session::Output().currentForeground, 7);
}

TEST_F(ClassColouredTest, StartsFromNoColourButSendsNothingWhenItIsCurrent) {
  session::Output().currentForeground = 7;
  WriteClassColoured("MORV");
  EXPECT_EQ(Captured(), "MORV");
}

TEST_F(ClassColouredTest, EmptyTextWritesAndSetsNothing) {
  session::Output().currentForeground = 14;
  WriteClassColoured("");
  EXPECT_EQ(Captured(), "");
  EXPECT_EQ(session::Output().currentForeground, 14);
}

}  // namespace
}  // namespace door
