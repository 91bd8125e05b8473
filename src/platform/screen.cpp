// Screen memory: 80 x 25 cells of (character, attribute) laid out as PC text
// memory at B800h, 160 bytes a row. The CRT output and direct writers work
// on these bytes; the console shows them at sync points.
#include "platform/screen.h"

#include <array>

namespace platform {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kNormalAttr = 7;

std::array<uint8_t, kScreenBytes> BlankMemory() {
  std::array<uint8_t, kScreenBytes> cells{};
  for (int i = 0; i < kScreenBytes; i += 2) {
    cells[i] = kBlank;
    cells[i + 1] = kNormalAttr;
  }
  return cells;
}

std::array<uint8_t, kScreenBytes> memory = BlankMemory();
// The characters of each row, copied out when ScreenRowText asks for them.
char rowText[kScreenRows][kScreenColumns];

bool Inside(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

int CellOffset(int column, int row) { return (row - 1) * kScreenColumns * 2 + (column - 1) * 2; }

}  // namespace

uint8_t* ScreenMemory() { return memory.data(); }

int VideoMode() { return 3; }

uint8_t ScreenChar(int column, int row) {
  return Inside(column, row) ? memory[CellOffset(column, row)] : kBlank;
}

uint8_t ScreenAttr(int column, int row) {
  return Inside(column, row) ? memory[CellOffset(column, row) + 1] : kNormalAttr;
}

std::string_view ScreenRowText(int row) {
  if (row < 1 || row > kScreenRows) return {};
  char* text = rowText[row - 1];
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[column - 1] = static_cast<char>(memory[CellOffset(column, row)]);
  }
  return std::string_view(text, kScreenColumns);
}

}  // namespace platform
