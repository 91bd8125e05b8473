// MenuSelect: the highlight moving round, the results of the keys, what the
// menu and its help line look like on the screen.
#include "textui/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/menu_rows.h"
#include "support/process_state.h"

namespace textui {
namespace {

// Queues a whole key sequence, calls MenuSelect once, then checks the number it returns and reads
// characters and attributes back from the screen. Run copies one shared four-item menu for each
// call, so a test varies just the keys, the starting item and the two switches. A sequence has to
// finish with a key that ends the menu, and the fixture checks that no byte is left over. An
// extended key is a 0 byte and its scan code, so these strings are given an explicit length of 2;
// without it the constructor would stop at the 0 and give an empty string.
const std::string kUp("\0H", 2);
const std::string kDown("\0P", 2);
const std::string kLeft("\0K", 2);
const std::string kRight("\0M", 2);
const std::string kPageUp("\0I", 2);
const std::string kPageDown("\0Q", 2);
const std::string kInsert("\0R", 2);
const std::string kDelete("\0S", 2);
const std::string kF1("\0;", 2);

// Four items from (28, 10) down, highlighted in white on blue, the others on black.
const ScreenPosition kMenuAt{.x = 28, .y = 10};
const MenuColours kColours{.highlightColour = 15, .itemBackground = 0, .highlightBackground = 1};
const Menu kFourItems{.at = kMenuAt,
                      .colours = kColours,
                      .items = {{" First item ", " help one"},
                                {" Second item", " help two"},
                                {" Third item ", " help three"},
                                {" Fourth item", " help four"}}};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetProcessState(); }
  void TearDown() override {
    // Checked before the reset, so that it sees the key queue as the test left it.
    EXPECT_FALSE(platform::KeyPressed());
    test_support::ResetProcessState();
  }

  static int Run(const std::string& keys, int first = 1, bool help = false,
                 bool recordKeys = false) {
    Menu menu = kFourItems;
    menu.helpOn = help;
    menu.recordKeysOn = recordKeys;
    platform::PushKeysForTesting(keys);
    return MenuSelect(menu, first);
  }
  // The item row shown in the highlight colours.
  static int HighlightedRow() {
    // 0 means that no row has the highlight attribute, -1 that several have it, so a match with an
    // expected row also proves there is a single bar. Just the first cell of each item is looked
    // at.
    int found = 0;
    for (int row = test_support::MenuItemRow(kMenuAt, 1);
         row <= test_support::MenuItemRow(kMenuAt, 4); ++row) {
      if (platform::ScreenAttr(kMenuAt.x, row) == 15 + 16 * 1) found = found == 0 ? row : -1;
    }
    return found;
  }
};

TEST_F(MenuTest, HighlightWrapsAroundBothEnds) {
  EXPECT_EQ(Run(kUp + "\r"), 4);
  EXPECT_EQ(HighlightedRow(), test_support::MenuItemRow(kMenuAt, 4));
  EXPECT_EQ(Run(kDown + "\r", 4), 1);
  EXPECT_EQ(HighlightedRow(), test_support::MenuItemRow(kMenuAt, 1));
  // From item 1 the highlight goes 2, 3, 2, 3: right moves like down, left like up.
  EXPECT_EQ(Run(kRight + kRight + kLeft + kDown + "\r", 1), 3);
}

TEST_F(MenuTest, EscapeGivesZeroWhicheverItemIsHighlighted) {
  for (int first = 1; first <= 4; ++first) EXPECT_EQ(Run("\x1b", first), 0);
  EXPECT_EQ(Run(kDown + kDown + "\x1b"), 0);
}

// The letters I, Q, R and S are the scan code bytes of the four record keys; typed alone they must
// not be taken for those keys.
TEST_F(MenuTest, RecordKeysOnlyWithRecordKeysOn) {
  // Without: the keys redraw and keep the highlight; letters do nothing.
  EXPECT_EQ(Run(kPageUp + kPageDown + kInsert + kDelete + kF1 + "IQRS\r", 2), 2);
  EXPECT_EQ(HighlightedRow(), test_support::MenuItemRow(kMenuAt, 2));
  // No Enter follows, so the record key itself has to end the menu.
  EXPECT_EQ(Run(kPageUp, 2, false, true), kMenuPageUp);
  EXPECT_EQ(Run(kPageDown, 2, false, true), kMenuPageDown);
  EXPECT_EQ(Run(kInsert, 2, false, true), kMenuInsert);
  EXPECT_EQ(Run(kDelete, 2, false, true), kMenuDelete);
  EXPECT_EQ(Run(kF1 + "x\r", 3, false, true), 3);
}

TEST_F(MenuTest, ItemsAreClassColouredAndTheHighlightPlain) {
  // Item 2 is highlighted so that row 1 shows the class colours and row 2 the plain bar.
  Run("\r", 2);
  const int x = kMenuAt.x;
  std::string firstItem(
      platform::ScreenRowText(test_support::MenuItemRow(kMenuAt, 1)).substr(x - 1, 12));
  EXPECT_EQ(firstItem, " First item ");
  EXPECT_EQ(platform::ScreenAttr(x, test_support::MenuItemRow(kMenuAt, 1)),
            15);  // blank: white on black
  EXPECT_EQ(platform::ScreenAttr(x + 1, test_support::MenuItemRow(kMenuAt, 1)),
            7);  // F: light grey
  EXPECT_EQ(platform::ScreenAttr(x + 2, test_support::MenuItemRow(kMenuAt, 1)), 15);  // i: white
  for (int column = x; column < x + 12; ++column)
    EXPECT_EQ(platform::ScreenAttr(column, test_support::MenuItemRow(kMenuAt, 2)), 15 + 16);
  EXPECT_FALSE(platform::CrtCursorVisible());
}

TEST_F(MenuTest, HelpLineOfTheHighlightedItemOnRow25) {
  // The help text has one leading blank but two are expected, as it starts in column 2.
  Run(kDown + kDown + "\r", 1, true);
  std::string row25(platform::ScreenRowText(25));
  EXPECT_EQ(row25.substr(0, 12), "  help three");
  EXPECT_EQ(row25.find_first_not_of(' ', 12), std::string::npos)
      << "the previous help text is gone";
  EXPECT_EQ(platform::ScreenAttr(2, 25), 0x70);  // black on light grey
  // The shift leaves the background, which must be light grey across the row, beyond the text too.
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(platform::ScreenAttr(column, 25) >> 4, 7) << column;
}

TEST_F(MenuTest, WithoutHelpRow25IsLeftAlone) {
  platform::CrtGotoXY(1, 25);
  platform::CrtWrite("status");
  Run("\r", 1, false);
  EXPECT_EQ(platform::ScreenRowText(25).substr(0, 6), "status");
}

}  // namespace
}  // namespace textui
