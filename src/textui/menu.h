// The vertical menu with a highlight bar and an optional help line on row
// 25, over two shared tables of texts that each menu fills before it opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace textui {

constexpr int kMenuTableSize = 20;

// Entries 1 to count hold the items of the menu about to open, and the help
// text of each item (only the main menu shows help texts).
extern std::array<std::string, kMenuTableSize + 1> MenuItems;
extern std::array<std::string, kMenuTableSize + 1> HelpLines;

// Results besides the item number: Escape, and the record keys.
constexpr int kMenuEscape = 0;
constexpr int kMenuPageDown = 100;
constexpr int kMenuPageUp = 200;
constexpr int kMenuInsert = 300;
constexpr int kMenuDelete = 400;

// Items 1 to count from (x, y) down, the highlighted one in highlightColour
// on highlightBackground, the others class-coloured on itemBackground. The
// cursor keys move the highlight round; Enter gives the item, Escape 0; with
// recordKeysOn PAGE UP, PAGE DOWN, INS and DEL end it with their results.
int MenuSelect(int x, int y, uint8_t highlightColour, uint8_t itemBackground,
               uint8_t highlightBackground, int count, int firstHighlighted, bool helpOn,
               bool recordKeysOn);

}  // namespace textui
