// Framed pop-up windows on the text screen: each window saves the screen
// rectangle it covers on a stack, may zoom open from its centre, clears its
// inside and draws a single-line frame; windows close newest first and give
// the covered screen back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc_colour.h"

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

// Where a window stands: its frame's top left corner at column x, row y,
// with rows x cols inside the frame's side bars (the inside is cols + 2
// wide). The frame reaches column x + cols + 3 and row y + rows + 1.
struct WindowPlace {
  int x = 1;
  int y = 1;
  int rows = 1;
  int cols = 1;
};

// How a window is drawn: the frame's colour, the background its inside is
// cleared in, and the milliseconds of each zoom step (0: opened at once).
struct WindowStyle {
  uint8_t frameColour = platform::kLightGrey;
  uint8_t background = platform::kBlack;
  uint16_t zoomDelay = 0;
};

// Opens a window at the place in the style. Leaves the text window on the
// whole screen, the background set to the style's background and the text
// colour to its frameColour. When memory for the saved rectangle cannot be
// had, the program ends with "Program out of memory".
void OpenWindow(const WindowPlace& place, const WindowStyle& style);

// Takes the newest window off the stack, copying its saved cells back first
// when restore is set. Does nothing when no window is open.
void CloseWindow(bool restore);

// The newest open window (nullptr when none), and the number open.
const WindowSave* TopWindow();
int OpenWindowCount();

// The boxes the zoom draws, one per step, as the places of the windows it
// opens, and the delay after each (cut for the larger windows).
struct ZoomPlan {
  int delayMs = 0;
  int growthRatio = 1;
  std::vector<WindowPlace> boxes;
};
ZoomPlan PlanZoom(const WindowPlace& place, uint16_t zoomDelay);

// Test support: the allocation of saved cells (nullptr means no memory left).
using CellAllocator = uint8_t* (*)(size_t bytes);
void SetCellAllocatorForTesting(CellAllocator allocator);  // nullptr: the heap

}  // namespace textui
