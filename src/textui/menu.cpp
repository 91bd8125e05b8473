// MenuSelect: drawing the items and the highlight, and the keys.
#include "textui/menu.h"

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "textui/class_colour_writer.h"
#include "textui/direct_screen.h"

namespace textui {

namespace {

// The item of a number from 1; an empty one for a number the menu lacks.
const MenuItem& Item(const Menu& menu, int number) {
  // Static, so that the reference handed out is still valid after the return.
  static const MenuItem none;
  return number >= 1 && number <= static_cast<int>(menu.items.size())
             ? menu.items[static_cast<size_t>(number - 1)]
             : none;
}

// Each call writes every item in its class colours and then the highlighted one again on top, so
// the bar's old place needs no erasing when the highlight moves.
void DrawMenu(const Menu& menu, int highlighted) {
  platform::CrtTextBackground(menu.colours.itemBackground);
  for (int number = 1; number <= static_cast<int>(menu.items.size()); ++number) {
    platform::CrtGotoXY(menu.at.x, menu.at.y + number - 1);
    WriteClassColoured(Item(menu, number).text);
    platform::CrtWriteLine();
  }
  // With the menu at row 10 and item 4 highlighted, this is row 10 + 4 - 1 = 13.
  platform::CrtGotoXY(menu.at.x, menu.at.y + highlighted - 1);
  platform::CrtTextColor(menu.colours.highlightColour);
  platform::CrtTextBackground(menu.colours.highlightBackground);
  platform::CrtWriteLine(Item(menu, highlighted).text);
  if (menu.helpOn) ShowHelpLine(Item(menu, highlighted).help, 0, 7);
}

}  // namespace

int MenuSelect(const Menu& menu, int firstHighlighted) {
  const int count = static_cast<int>(menu.items.size());
  HideCursor();
  int highlighted = firstHighlighted;
  DrawMenu(menu, highlighted);
  for (;;) {
    uint8_t key = platform::ReadKey();
    // An extended key comes as two bytes, 0 and then its scan code. Left unread here, the second
    // byte would be taken for a plain key on the next turn.
    if (key == 0) {
      uint8_t scan = platform::ReadKey();
      if (scan == platform::kScanUp || scan == platform::kScanLeft) {
        // With four items, Up on item 1 gives 4, and Down on item 4 gives 1.
        highlighted = highlighted > 1 ? highlighted - 1 : count;
      } else if (scan == platform::kScanRight || scan == platform::kScanDown) {
        highlighted = highlighted < count ? highlighted + 1 : 1;
      }
      DrawMenu(menu, highlighted);
      // Checked after the redraw; with recordKeysOn off these keys end nothing and the loop reads
      // on.
      if (menu.recordKeysOn) {
        if (scan == platform::kScanPageUp) return kMenuPageUp;
        if (scan == platform::kScanPageDown) return kMenuPageDown;
        if (scan == platform::kScanInsert) return kMenuInsert;
        if (scan == platform::kScanDelete) return kMenuDelete;
      }
    } else if (key == platform::kEnterKey) {
      return highlighted;
    } else if (key == platform::kEscapeKey) {
      return kMenuEscape;
    }
  }
}

}  // namespace textui
