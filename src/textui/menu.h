// The vertical menu with a highlight bar and an optional help line on row
// 25; each menu passes its items, with their help texts, to the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_colour.h"
#include "textui/screen_position.h"

namespace textui {

// One item: its text, and the help text shown on row 25 while it is
// highlighted (only in a menu with helpOn).
struct MenuItem {
  std::string text;
  std::string help;
};

// The highlighted item in highlightColour on highlightBackground, the others
// class-coloured on itemBackground.
struct MenuColours {
  uint8_t highlightColour = platform::kWhite;
  uint8_t itemBackground = platform::kBlack;
  uint8_t highlightBackground = platform::kBlue;
};

// Item 1 at the position, each further item one row lower.
struct Menu {
  ScreenPosition at;
  MenuColours colours;
  std::vector<MenuItem> items;
  bool helpOn = false;
  bool recordKeysOn = false;
};

// Results besides the item number: Escape, and the record keys.
constexpr int kMenuEscape = 0;
constexpr int kMenuPageDown = 100;
constexpr int kMenuPageUp = 200;
constexpr int kMenuInsert = 300;
constexpr int kMenuDelete = 400;

// Draws the items with firstHighlighted (from 1) highlighted. The cursor
// keys move the highlight round; Enter gives the item's number, Escape 0;
// with recordKeysOn PAGE UP, PAGE DOWN, INS and DEL end it with their
// results.
int MenuSelect(const Menu& menu, int firstHighlighted);

}  // namespace textui
