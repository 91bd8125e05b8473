// CRT-style text output on screen memory, in the manner of the Turbo Pascal
// Crt unit: a text window in absolute coordinates, a cursor relative to it,
// the current attribute, wrap at the window's right edge and scroll at its
// bottom. Only memory is touched here; the console shows it at sync points.
#include "platform/crt.h"

#include <cstring>

#include "platform/console.h"
#include "platform/screen.h"
#include "platform/state_reset.h"

namespace platform {
namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr int kRowBytes = kScreenColumns * 2;

struct CrtState {
  // The window, absolute and inclusive.
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;
  // The cursor, absolute; always inside the window.
  int column = 1;
  int row = 1;
  uint8_t attr = 7;
  bool cursorVisible = true;
};

CrtState crt;

uint8_t* Cell(int column, int row) {
  return ScreenMemory() + (row - 1) * kRowBytes + (column - 1) * 2;
}

void FillCells(int fromColumn, int toColumn, int row, uint8_t attr) {
  uint8_t* cell = Cell(fromColumn, row);
  for (int column = fromColumn; column <= toColumn; ++column, cell += 2) {
    cell[0] = ' ';
    cell[1] = attr;
  }
}

// Moves the window's rows up by one; the new bottom row is blank in the
// current attribute.
void ScrollWindowUp() {
  size_t width = static_cast<size_t>(crt.right - crt.left + 1) * 2;
  for (int row = crt.top; row < crt.bottom; ++row) {
    std::memmove(Cell(crt.left, row), Cell(crt.left, row + 1), width);
  }
  FillCells(crt.left, crt.right, crt.bottom, crt.attr);
}

void LineFeed() {
  if (crt.row < crt.bottom) {
    ++crt.row;
  } else {
    ScrollWindowUp();
  }
}

}  // namespace

void CrtWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenColumns) return;
  if (y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  crt.left = x1;
  crt.top = y1;
  crt.right = x2;
  crt.bottom = y2;
  crt.column = x1;
  crt.row = y1;
}

void CrtGotoXY(int x, int y) {
  if (x < 1 || y < 1) return;
  if (x > crt.right - crt.left + 1 || y > crt.bottom - crt.top + 1) return;
  crt.column = crt.left + x - 1;
  crt.row = crt.top + y - 1;
}

int CrtWhereX() { return crt.column - crt.left + 1; }
int CrtWhereY() { return crt.row - crt.top + 1; }
int CrtCursorColumn() { return crt.column; }
int CrtCursorRow() { return crt.row; }

void CrtTextColor(uint8_t colour) {
  crt.attr = static_cast<uint8_t>((crt.attr & 0x70) | (colour & 0x8F));
}

void CrtTextBackground(uint8_t colour) {
  crt.attr = static_cast<uint8_t>((crt.attr & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t CrtTextAttr() { return crt.attr; }
void CrtSetTextAttr(uint8_t attr) { crt.attr = attr; }

void CrtWriteChar(uint8_t ch) {
  switch (ch) {
    case kBell:
      ConsoleBell();
      return;
    case kBackspace:
      if (crt.column > crt.left) --crt.column;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      crt.column = crt.left;
      return;
    default:
      break;
  }
  uint8_t* cell = Cell(crt.column, crt.row);
  cell[0] = ch;
  cell[1] = crt.attr;
  if (crt.column < crt.right) {
    ++crt.column;
  } else {
    crt.column = crt.left;
    LineFeed();
  }
}

void CrtWrite(std::string_view text) {
  for (char ch : text) CrtWriteChar(static_cast<uint8_t>(ch));
}

void CrtWriteLine(std::string_view text) {
  CrtWrite(text);
  CrtWriteChar(kCarriageReturn);
  CrtWriteChar(kLineFeed);
}

void CrtClearScreen() {
  for (int row = crt.top; row <= crt.bottom; ++row) {
    FillCells(crt.left, crt.right, row, crt.attr);
  }
  crt.column = crt.left;
  crt.row = crt.top;
}

void CrtClearToEol() { FillCells(crt.column, crt.right, crt.row, crt.attr); }

void CrtSetCursorVisible(bool visible) { crt.cursorVisible = visible; }
bool CrtCursorVisible() { return crt.cursorVisible; }

void ResetScreenForTesting() {
  crt = CrtState{};
  for (int row = 1; row <= kScreenRows; ++row) FillCells(1, kScreenColumns, row, 7);
}

namespace {

[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, ResetScreenForTesting);

}  // namespace

}  // namespace platform
