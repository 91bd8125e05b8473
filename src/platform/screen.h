// The local text screen: 80 x 25 cells of (character, attribute) in the
// layout of PC screen memory at B800h (160 bytes a row), and the CRT-style
// text output on it: cursor, text window, attribute, wrap, scroll, clearing.
// Coordinates count from 1. The console shows these cells on the sysop's
// terminal at sync points.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

// The 4000 bytes of screen memory; row r, column c at (r-1)*160 + (c-1)*2.
uint8_t* ScreenMemory();
// The text mode: 3 (colour text). Mode 7 would select the same memory.
int VideoMode();

// Cell access by absolute position (1-based); positions outside are ignored
// (reads give a blank with attribute 7).
uint8_t ScreenChar(int column, int row);
uint8_t ScreenAttr(int column, int row);
// The characters of one row as they stand (80 bytes, code page 437).
std::string_view ScreenRowText(int row);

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
