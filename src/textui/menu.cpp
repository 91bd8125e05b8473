// MenuSelect and the shared item and help tables.
#include "textui/menu.h"

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "textui/class_colour_writer.h"
#include "textui/direct_screen.h"

namespace textui {

std::array<std::string, kMenuTableSize + 1> MenuItems;
std::array<std::string, kMenuTableSize + 1> HelpLines;

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;

constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82;
constexpr uint8_t kScanDelete = 83;

struct Menu {
  int x;
  int y;
  uint8_t highlightColour;
  uint8_t itemBackground;
  uint8_t highlightBackground;
  int count;
  bool helpOn;
};

const std::string& Entry(const std::array<std::string, kMenuTableSize + 1>& table, int index) {
  static const std::string none;
  return index >= 1 && index <= kMenuTableSize ? table[static_cast<size_t>(index)] : none;
}

void DrawMenu(const Menu& menu, int highlighted) {
  platform::CrtTextBackground(menu.itemBackground);
  for (int i = 1; i <= menu.count; ++i) {
    platform::CrtGotoXY(menu.x, menu.y + i - 1);
    WriteClassColoured(Entry(MenuItems, i));
    platform::CrtWriteLine();
  }
  platform::CrtGotoXY(menu.x, menu.y + highlighted - 1);
  platform::CrtTextColor(menu.highlightColour);
  platform::CrtTextBackground(menu.highlightBackground);
  platform::CrtWriteLine(Entry(MenuItems, highlighted));
  if (menu.helpOn) ShowHelpLine(Entry(HelpLines, highlighted), 0, 7);
}

}  // namespace

int MenuSelect(int x, int y, uint8_t highlightColour, uint8_t itemBackground,
               uint8_t highlightBackground, int count, int firstHighlighted, bool helpOn,
               bool recordKeysOn) {
  const Menu menu{x, y, highlightColour, itemBackground, highlightBackground, count, helpOn};
  HideCursor();
  int highlighted = firstHighlighted;
  DrawMenu(menu, highlighted);
  for (;;) {
    uint8_t key = platform::ReadKey();
    if (key == 0) {
      uint8_t scan = platform::ReadKey();
      if (scan == kScanUp || scan == kScanLeft) {
        highlighted = highlighted > 1 ? highlighted - 1 : count;
      } else if (scan == kScanRight || scan == kScanDown) {
        highlighted = highlighted < count ? highlighted + 1 : 1;
      }
      DrawMenu(menu, highlighted);
      if (recordKeysOn) {
        if (scan == kScanPageUp) return kMenuPageUp;
        if (scan == kScanPageDown) return kMenuPageDown;
        if (scan == kScanInsert) return kMenuInsert;
        if (scan == kScanDelete) return kMenuDelete;
      }
    } else if (key == kEnter) {
      return highlighted;
    } else if (key == kEscape) {
      return kMenuEscape;
    }
  }
}

}  // namespace textui
