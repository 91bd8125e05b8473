// The window stack: saving and restoring screen rectangles straight from and
// to screen memory, the zoom, and the frame drawn through the text output.
#include "textui/windows.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/screen.h"
#include "platform/state_reset.h"
#include "platform/wait.h"

namespace textui {
namespace {

// Keeps the open windows as a linked stack in which topWindow owns the newest save and each save
// owns the one before it. OpenWindow copies the covered cells before it draws, plays the zoom by
// opening and closing small windows through itself, then clears the inside and draws the frame.
// CloseWindow copies the cells back if asked and pops the save. A save holds the screen as it was
// when its window opened, older windows included, so restoring works only newest first.
constexpr size_t kBookkeepingBytes = 10;

uint8_t* screenMemory = nullptr;
std::unique_ptr<WindowSave> topWindow;
int openCount = 0;
CellAllocator cellAllocator = nullptr;

// The nothrow form turns a failed allocation into nullptr, which OpenWindow tests. The result is
// later released with delete[], so a replacement allocator must obtain its memory with new
// uint8_t[].
uint8_t* AllocateCells(size_t bytes) {
  if (cellAllocator != nullptr) return cellAllocator(bytes);
  return new (std::nothrow) uint8_t[bytes];
}

uint8_t* Screen() {
  if (screenMemory == nullptr) screenMemory = platform::ScreenMemory();
  return screenMemory;
}

// Byte offset of a cell; linear, so column 81 is column 1 of the next row.
size_t CellOffset(int column, int row) {
  return static_cast<size_t>(row - 1) * platform::kScreenColumns * 2 +
         static_cast<size_t>(column - 1) * 2;
}

// Copies one saved row between screen and save area, keeping inside the
// 4000 bytes of screen memory.
void CopyRow(const WindowSave& save, int rowIndex, bool toScreen) {
  size_t rowBytes = static_cast<size_t>(save.width) * 2;
  size_t from = CellOffset(save.left, save.top + rowIndex);
  if (from >= platform::kScreenBytes) return;
  // A row running past the end is cut: 81 cells from column 1 of row 25 start at byte 3840, so 160
  // of the 162 bytes are copied. Saving and restoring cut alike, so bytes that were never saved
  // are never written to the screen.
  size_t bytes = std::min(rowBytes, platform::kScreenBytes - from);
  uint8_t* saved = save.cells.get() + static_cast<size_t>(rowIndex) * rowBytes;
  if (toScreen) {
    std::memcpy(Screen() + from, saved, bytes);
  } else {
    std::memcpy(saved, Screen() + from, bytes);
  }
}

// Called before the failing OpenWindow has pushed its save, so the stack stays as it was.
[[noreturn]] void OutOfMemory() {
  platform::CrtWriteLine();
  platform::CrtWrite("\aProgram out of memory");
  platform::CrtWriteLine();
  platform::Halt(0);
}

// Positions count from the text window's corner, so that window must start at (1, 1) here.
void DrawFrame(const WindowPlace& place) {
  const auto [x, y, rows, cols] = place;
  std::string rule(static_cast<size_t>(cols + 2), '\xC4');
  platform::CrtGotoXY(x, y);
  platform::CrtWrite("\xDA" + rule + "\xBF");
  for (int row = y + 1; row <= y + rows; ++row) {
    platform::CrtGotoXY(x, row);
    platform::CrtWrite("\xB3");
    platform::CrtGotoXY(x + cols + 3, row);
    platform::CrtWrite("\xB3");
  }
  platform::CrtGotoXY(x, y + rows + 1);
  platform::CrtWrite("\xC0" + rule + "\xD9");
}

}  // namespace

// Drops the saves without giving the screen back, one by one, so that their destructors do not
// nest.
void InitWindows() {
  // Mode 7 would select the monochrome memory; the host has one screen memory.
  screenMemory = platform::ScreenMemory();
  while (topWindow != nullptr) topWindow = std::move(topWindow->previous);
  openCount = 0;
}

ZoomPlan PlanZoom(const WindowPlace& place, uint16_t zoomDelay) {
  const auto [x, y, rows, cols] = place;
  ZoomPlan plan;
  if (zoomDelay == 0) return plan;
  plan.delayMs = zoomDelay;
  // The stricter test comes first, since a window that passes it passes the second too.
  // Whole-number division can cut a delay of 1 to 0; the boxes are still planned.
  if (rows > 8 && cols > 40) {
    plan.delayMs = zoomDelay / 3;
  } else if (rows > 4 && cols > 30) {
    plan.delayMs = zoomDelay / 2;
  }
  // cols / rows rounded to the nearest whole number, at least 1.
  plan.growthRatio = rows > 0 ? (2 * cols + rows) / (2 * rows) : 1;
  // A narrow, tall window rounds to 0 (18 rows by 4 columns: 26 / 36), which would divide by zero
  // in the step test below.
  if (plan.growthRatio == 0) plan.growthRatio = 1;

  const int X = x + 2;
  const int Y = y + 1;
  int left = X + cols / 2;
  int right = left + 1;
  int top = Y + rows / 2;
  int bottom = top + 1;
  int step = 0;
  do {
    // Recorded before growing, so the full size is never among the boxes; OpenWindow draws that
    // itself. With 15 columns the boxes are 1, 3, 5 and so on up to 13 wide.
    plan.boxes.push_back({.x = left - 2, .y = top - 1, .rows = bottom - top, .cols = right - left});
    if (X < left) --left;
    if (X + cols > right) ++right;
    ++step;
    if (rows <= 7 || step % plan.growthRatio == 0) {
      if (Y < top) --top;
      if (Y + rows > bottom) ++bottom;
    }
  } while (!(right - left >= cols && bottom - top >= rows));
  return plan;
}

void OpenWindow(const WindowPlace& place, const WindowStyle& style) {
  const auto [x, y, rows, cols] = place;
  auto save = std::unique_ptr<WindowSave>(new (std::nothrow) WindowSave);
  if (save == nullptr) OutOfMemory();
  save->left = static_cast<uint8_t>(x);
  save->top = static_cast<uint8_t>(y);
  save->height = static_cast<uint8_t>(rows + 3);
  save->width = static_cast<uint8_t>(cols + 5);
  size_t cellBytes = static_cast<size_t>(save->height) * save->width * 2;
  save->cells.reset(AllocateCells(cellBytes + kBookkeepingBytes));
  if (save->cells == nullptr) OutOfMemory();
  for (int row = 0; row < save->height; ++row) CopyRow(*save, row, false);
  // The old top must move into the new save before topWindow is replaced, or the link to the older
  // windows is lost.
  save->previous = std::move(topWindow);
  topWindow = std::move(save);
  ++openCount;

  platform::CrtTextBackground(style.background);
  ZoomPlan zoom = PlanZoom(place, style.zoomDelay);
  // A delay of 0 gives the boxes no zoom of their own, which ends the recursion.
  const WindowStyle stepStyle{style.frameColour, style.background, 0};
  for (const WindowPlace& box : zoom.boxes) {
    OpenWindow(box, stepStyle);
    platform::Delay(zoom.delayMs);
    // The box stays drawn and the next, larger one covers it. The original cells are already in
    // this window's own save.
    CloseWindow(false);
  }

  // The cleared area includes the bottom frame row, which DrawFrame then overwrites. Clearing
  // comes before the frame's colour is set, so without a zoom the blanks keep the caller's text
  // colour.
  platform::CrtWindow(x + 1, y + 1, x + cols + 2, y + rows + 1);
  platform::CrtClearScreen();
  platform::CrtTextColor(style.frameColour);
  // One row short of the screen, so that the frame's last character never scrolls.
  platform::CrtWindow(1, 1, platform::kScreenColumns, platform::kScreenRows - 1);
  DrawFrame(place);
  platform::CrtWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
}

void CloseWindow(bool restore) {
  if (topWindow == nullptr) return;
  if (restore) {
    for (int row = 0; row < topWindow->height; ++row) CopyRow(*topWindow, row, true);
  }
  // The older save is detached before the closed one is freed, so it survives as the new top.
  topWindow = std::move(topWindow->previous);
  --openCount;
}

// The stack keeps ownership; the pointer is valid until that window is closed.
const WindowSave* TopWindow() { return topWindow.get(); }
int OpenWindowCount() { return openCount; }

void SetCellAllocatorForTesting(CellAllocator allocator) { cellAllocator = allocator; }

namespace {

// Registered during static initialization; the constant exists for that side effect alone.
[[maybe_unused]] const bool kResetRegistered =
    platform::RegisterStateReset(platform::ResetStage::kState, [] {
      InitWindows();
      cellAllocator = nullptr;
    });

}  // namespace

}  // namespace textui
