// Framed pop-up windows on the text screen: each window saves the screen
// rectangle it covers on a stack, may zoom open from its centre, clears its
// inside and draws a single-line frame; windows close newest first and give
// the covered screen back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace textui {

// One saved rectangle: the frame plus one column to its right and one row
// below it. Cells are saved row after row, two screen bytes each; screen
// memory is linear, so a column beyond 80 is the first cell of the next row.
struct WindowSave {
  uint8_t left = 0;
  uint8_t top = 0;
  uint8_t height = 0;
  uint8_t width = 0;
  std::unique_ptr<WindowSave> previous;
  std::unique_ptr<uint8_t[]> cells;
};

// Selects the screen memory and empties the window stack.
void InitWindows();

// Opens a window with its frame at column x, row y, rows x cols inside the
// frame's side bars (the inside is cols + 2 wide). Leaves the text window on
// the whole screen, the background set to background and the text colour to
// frameColour. A zoomDelay of 0 opens it at once. When memory for the saved
// rectangle cannot be had, the program ends with "Program out of memory".
void OpenWindow(int x, int y, int rows, int cols, uint8_t frameColour, uint8_t background,
                uint16_t zoomDelay);

// Takes the newest window off the stack, copying its saved cells back first
// when restore is set. Does nothing when no window is open.
void CloseWindow(bool restore);

// The newest open window (nullptr when none), and the number open.
const WindowSave* TopWindow();
int OpenWindowCount();

// The boxes the zoom draws, one per step, as the positions and sizes given to
// OpenWindow, and the delay after each (cut for the larger windows).
struct ZoomBox {
  int x;
  int y;
  int rows;
  int cols;
};
struct ZoomPlan {
  int delayMs = 0;
  int growthRatio = 1;
  std::vector<ZoomBox> boxes;
};
ZoomPlan PlanZoom(int x, int y, int rows, int cols, uint16_t zoomDelay);

// Test support: the allocation of saved cells (nullptr means no memory left).
using CellAllocator = uint8_t* (*)(size_t bytes);
void SetCellAllocatorForTesting(CellAllocator allocator);  // nullptr: the heap

}  // namespace textui
