// Small screen routines of the editor: direct writes into screen memory
// (no cursor movement), the help line on row 25, the hidden cursor, a plain
// box and a plain clear screen through the text output.
#pragma once

#include <cstdint>
#include <string_view>

namespace textui {

// Writes the text into screen memory from column x of row y on, every
// character in colour + 16 x background; a text past column 80 goes on in
// the next row. The cursor does not move.
void WriteDirect(std::string_view text, int x, int y, uint8_t colour, uint8_t background);

// Blanks the row in light grey on black, then clears it again from column 1
// in the current colours, leaving the cursor at its start.
void ClearRow(int row);

// Row 25 cleared in the given background with the text at column 2.
void ShowHelpLine(std::string_view text, uint8_t colour, uint8_t background);

// Switches the cursor off; nothing switches it on again.
void HideCursor();

// A single-line box in the current colours, with its inside blanked.
void DrawBox(int x1, int y1, int x2, int y2);

// Light grey on black, the whole screen cleared.
void ClearScreenPlain();

}  // namespace textui
