// CRT-style text output on screen memory, in the manner of the Turbo Pascal
// Crt unit: a text window in absolute coordinates, a cursor relative to it,
// the current attribute, wrap at the window's right edge and scroll at its
// bottom, clearing. Coordinates count from 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace platform {

// CRT text output. The text window is given in absolute coordinates; the
// cursor positions of CrtGotoXY/CrtWhereX/CrtWhereY are relative to it.
void CrtWindow(int x1, int y1, int x2, int y2);
void CrtGotoXY(int x, int y);  // outside the window: ignored, cursor stays
int CrtWhereX();
int CrtWhereY();
// The cursor in absolute screen coordinates (for the console's cursor).
int CrtCursorColumn();
int CrtCursorRow();
void CrtTextColor(uint8_t colour);       // 0..15, +128 blinks
void CrtTextBackground(uint8_t colour);  // 0..7
uint8_t CrtTextAttr();
void CrtSetTextAttr(uint8_t attr);
// Writes one character at the cursor and advances; CR, LF, BS and BEL act as
// such; the window wraps at its right edge and scrolls at its bottom.
void CrtWriteChar(uint8_t ch);
void CrtWrite(std::string_view text);
void CrtWriteLine(std::string_view text = {});  // text, then CR LF
void CrtClearScreen();                          // the window, in the current attribute; cursor home
void CrtClearToEol();                           // from the cursor to the window's right edge
void CrtSetCursorVisible(bool visible);
bool CrtCursorVisible();

// Whole screen back to blanks in attribute 7, window full, cursor 1,1.
void ResetScreenForTesting();

}  // namespace platform
